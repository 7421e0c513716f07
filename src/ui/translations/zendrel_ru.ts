<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>CreationModePanel</name>
    <message>
        <source>No comments</source>
        <translation>Без комментариев</translation>
    </message>
    <message>
        <source>No compress</source>
        <translation>Без сжатия</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Code page of names:</source>
        <translation>Кодовая страница имён:</translation>
    </message>
</context>
<context>
    <name>ViewModePanel</name>
    <message>
        <source>File name:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>Root path:</source>
        <translation>Корневой путь:</translation>
    </message>
    <message>
        <source>Extract All</source>
        <translation>Извлечь все</translation>
    </message>
    <message>
        <source>Extract Dir</source>
        <translation>Извлечь папку</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Извлечь</translation>
    </message>
    <message>
        <source>Open a volume</source>
        <translation>Открыть архив</translation>
    </message>
    <message>
        <source>Choose the root folder</source>
        <translation>Выбрать корневую папку</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::BrowserActions</name>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Найти…</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Просмотреть</translation>
    </message>
    <message>
        <source>&amp;Extract</source>
        <translation>&amp;Извлечь</translation>
    </message>
    <message>
        <source>Extract &amp;to…</source>
        <translation>Извлечь &amp;в…</translation>
    </message>
    <message>
        <source>&amp;Copy name</source>
        <translation>&amp;Копировать имя</translation>
    </message>
    <message>
        <source>P&amp;roperties</source>
        <translation>Сво&amp;йства</translation>
    </message>
    <message>
        <source>Code page %1 is not available.</source>
        <translation>Кодовая страница %1 недоступна.</translation>
    </message>
    <message>
        <source>The names are plain ASCII and read the same in every code page; %1 stays.</source>
        <translation>Имена состоят только из символов ASCII и одинаковы в любой кодовой странице; остаётся %1.</translation>
    </message>
    <message>
        <source>The code page of the names could not be told; %1 stays.</source>
        <translation>Кодовую страницу имён определить не удалось; остаётся %1.</translation>
    </message>
    <message>
        <source>The names are written in code page %1; it is now in use for this volume.</source>
        <translation>Имена записаны в кодовой странице %1; она используется для этого архива.</translation>
    </message>
    <message>
        <source>&amp;Keep existing files</source>
        <translation>Не замен&amp;ять существующие файлы</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::CodePageMenu</name>
    <message>
        <source>&amp;Western European</source>
        <translation>&amp;западноевропейская</translation>
    </message>
    <message>
        <source>C&amp;yrillic</source>
        <translation>&amp;кириллица</translation>
    </message>
    <message>
        <source>&amp;Central European</source>
        <translation>&amp;центральноевропейская</translation>
    </message>
    <message>
        <source>&amp;Greek</source>
        <translation>&amp;греческая</translation>
    </message>
    <message>
        <source>&amp;Turkish</source>
        <translation>&amp;турецкая</translation>
    </message>
    <message>
        <source>&amp;Baltic</source>
        <translation>&amp;балтийская</translation>
    </message>
    <message>
        <source>Cyr&amp;illic DOS</source>
        <translation>кириллица &amp;DOS</translation>
    </message>
    <message>
        <source>Cyrillic KOI&amp;8-R</source>
        <translation>кириллица KOI&amp;8-R</translation>
    </message>
    <message>
        <source>&amp;Ukrainian KOI8-U</source>
        <translation>&amp;украинская KOI8-U</translation>
    </message>
    <message>
        <source>DOS, United &amp;States</source>
        <translation>DOS, &amp;США</translation>
    </message>
    <message>
        <source>DOS, Western &amp;European</source>
        <translation>DOS, западно&amp;европейская</translation>
    </message>
    <message>
        <source>&amp;Japanese</source>
        <translation>&amp;японская</translation>
    </message>
    <message>
        <source>Chinese Si&amp;mplified</source>
        <translation>китайская у&amp;прощённая</translation>
    </message>
    <message>
        <source>Chinese T&amp;raditional</source>
        <translation>китайская тр&amp;адиционная</translation>
    </message>
    <message>
        <source>K&amp;orean</source>
        <translation>ко&amp;рейская</translation>
    </message>
    <message>
        <source>U&amp;nicode</source>
        <translation>&amp;Юникод</translation>
    </message>
    <message>
        <source>Co&amp;de page</source>
        <translation>&amp;Кодовая страница</translation>
    </message>
    <message>
        <source>&amp;Detect from the names</source>
        <translation>&amp;Определить по именам</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Name or pattern:</source>
        <translation>Имя или шаблон:</translation>
    </message>
    <message>
        <source>part of a name, or a pattern: *.dds, tex?_*</source>
        <translation>часть имени или шаблон: *.dds, tex?_*</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Found: %1</source>
        <translation>Найдено: %1</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Ничего не найдено</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Том</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::JobRunner</name>
    <message>
        <source>%v / %m, %1 / %2 MiB</source>
        <translation>%v / %m, %1 / %2 МиБ</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::Language</name>
    <message>
        <source>&amp;English</source>
        <extracomment>The name of this translation&apos;s language, in that language, with an access key.</extracomment>
        <translation>&amp;Русский</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::NoVolumeText</name>
    <message>
        <source>%1: cannot open the volume: not a Ravnor III volume</source>
        <translation>%1: не удаётся открыть архив: это не архив Ravnor III</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::PreviewDialog</name>
    <message>
        <source>Show as:</source>
        <translation>Показать как:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Шестнадцатеричный вид</translation>
    </message>
    <message>
        <source>Preview: %1</source>
        <translation>Просмотр: %1</translation>
    </message>
    <message>
        <source>Not an image: %1</source>
        <translation>Не изображение: %1</translation>
    </message>
    <message>
        <source>Cannot read: %1</source>
        <translation>Не удалось прочитать: %1</translation>
    </message>
    <message>
        <source>Empty file.</source>
        <translation>Пустой файл.</translation>
    </message>
    <message>
        <source>Showing the first %1 of %2 bytes.</source>
        <translation>Показаны первые %1 из %2 байт.</translation>
    </message>
    <message>
        <source>not a DDS file</source>
        <translation>это не файл DDS</translation>
    </message>
    <message>
        <source>the header is cut short</source>
        <translation>заголовок обрезан</translation>
    </message>
    <message>
        <source>the header size is %1, not %2</source>
        <translation>размер заголовка %1, а не %2</translation>
    </message>
    <message>
        <source>unusable image size: %1 x %2</source>
        <translation>непригодный размер изображения: %1 x %2</translation>
    </message>
    <message>
        <source>the DX10 header is cut short</source>
        <translation>заголовок DX10 обрезан</translation>
    </message>
    <message>
        <source>unsupported DXGI format %1</source>
        <translation>неподдерживаемый формат DXGI %1</translation>
    </message>
    <message>
        <source>unsupported format: %1</source>
        <translation>неподдерживаемый формат: %1</translation>
    </message>
    <message>
        <source>unsupported pixel size: %1 bits</source>
        <translation>неподдерживаемый размер пикселя: %1 бит</translation>
    </message>
    <message>
        <source>unsupported pixel format flags %1</source>
        <translation>неподдерживаемые флаги формата пикселей %1</translation>
    </message>
    <message>
        <source>the pixel data is cut short: %1 bytes needed, %2 present</source>
        <translation>данные пикселей обрезаны: нужно байт: %1, есть: %2</translation>
    </message>
    <message>
        <source>Code page:</source>
        <translation>Кодовая страница:</translation>
    </message>
    <message>
        <source>Marked as deleted by %1.</source>
        <translation>Помечен на удаление в %1.</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::PropertiesDialog</name>
    <message>
        <source>Properties: %1</source>
        <translation>Свойства: %1</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Атрибуты</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>Stored size</source>
        <translation>Размер в архиве</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Compressed</source>
        <translation>Сжат</translation>
    </message>
    <message>
        <source>Marked for deletion</source>
        <translation>Помечен на удаление</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Создан</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Изменен</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Доступен</translation>
    </message>
    <message>
        <source>Unknown0</source>
        <translation>Неизвестное поле 0</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Элементов</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Подпапок</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлов</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Байт</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::RunTimeStrings</name>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Warning: </source>
        <translation>Предупреждение: </translation>
    </message>
    <message>
        <source>Hint: </source>
        <translation>Подсказка: </translation>
    </message>
    <message>
        <source>Directories: </source>
        <translation>Подпапок: </translation>
    </message>
    <message>
        <source>Files: </source>
        <translation>Файлов: </translation>
    </message>
    <message>
        <source>Bytes: </source>
        <translation>Байт: </translation>
    </message>
    <message>
        <source>&lt;root&gt;</source>
        <translation>&lt;корень&gt;</translation>
    </message>
    <message>
        <source>&lt;unnamed&gt;</source>
        <translation>&lt;без имени&gt;</translation>
    </message>
    <message>
        <source>Nothing to do.</source>
        <translation>Нечего извлекать.</translation>
    </message>
    <message>
        <source>No directory selected.</source>
        <translation>Нет выделенных папок.</translation>
    </message>
    <message>
        <source>No entry selected.</source>
        <translation>Нет выделенных файлов.</translation>
    </message>
    <message>
        <source>Version 1.1 </source>
        <translation>Версия 1.1 </translation>
    </message>
    <message>
        <source>A tool to browse, extract and build</source>
        <translation>Программа для просмотра, распаковки и создания</translation>
    </message>
    <message>
        <source>the archive volumes of Ravnor III.</source>
        <translation>архивов игры Ravnor III.</translation>
    </message>
    <message>
        <source>All rights belong to the developers of </source>
        <translation>Все права принадлежат разработчикам программы </translation>
    </message>
</context>
<context>
    <name>zendrel::ui::SessionView</name>
    <message>
        <source>Staged: %1 (Ctrl+Z undoes the last)</source>
        <translation>Подготовлено: %1 (Ctrl+Z отменяет последнее)</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::StagedLook</name>
    <message>
        <source>Staged: added</source>
        <translation>Подготовлено: добавлен</translation>
    </message>
    <message>
        <source>Staged: replaced</source>
        <translation>Подготовлено: заменён</translation>
    </message>
    <message>
        <source>Staged: renamed</source>
        <translation>Подготовлено: переименован</translation>
    </message>
    <message>
        <source>Staged: deleted</source>
        <translation>Подготовлено: удалён</translation>
    </message>
    <message>
        <source>The patch %1 gives this entry too.</source>
        <translation>Патч %1 тоже содержит этот элемент.</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::StagingCommands</name>
    <message>
        <source>Name:</source>
        <translation>Имя:</translation>
    </message>
    <message>
        <source>Save as Patc&amp;h…</source>
        <translation>Со&amp;хранить как патч…</translation>
    </message>
    <message>
        <source>Discard Chan&amp;ges</source>
        <translation>От&amp;бросить изменения</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Отменить последнее &amp;изменение</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Re&amp;name</source>
        <translation>Переименова&amp;ть</translation>
    </message>
    <message>
        <source>New &amp;Folder…</source>
        <translation>&amp;Новая папка…</translation>
    </message>
    <message>
        <source>Open with &amp;Application</source>
        <translation>&amp;Открыть в приложении</translation>
    </message>
    <message>
        <source>Changes are staged: save them as a patch (File &gt; Save as Patch…) or discard them first.</source>
        <translation>Есть подготовленные изменения: сначала сохраните их как патч (Файл &gt; Сохранить как патч…) или отбросьте.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>%1 cannot be a name: it may not hold / or \ nor be . or ..</source>
        <translation>%1 не может быть именем: в нём не может быть / или \, и оно не может быть . или ..</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>Discard every staged change (%1)?</source>
        <translation>Отбросить все подготовленные изменения (%1)?</translation>
    </message>
    <message>
        <source>No application opens %1.</source>
        <translation>Нет приложения, открывающего %1.</translation>
    </message>
    <message>
        <source>Opened %1; what is saved there is staged as its replacement</source>
        <translation>Открыт %1; сохранённое в нём будет подготовлено как его замена</translation>
    </message>
    <message>
        <source>Staged %1 as saved in its application</source>
        <translation>Подготовлен %1, сохранённый в своём приложении</translation>
    </message>
    <message>
        <source>%1 is a volume of the chain shown; the patch goes after them.</source>
        <translation>%1 — архив показанной цепочки; патч идёт после них.</translation>
    </message>
    <message>
        <source>%1 has been changed, replaced or removed on disk since it was opened. Open the chain again, keeping the staged changes, to save them over it.</source>
        <translation>%1 изменён, заменён или удалён на диске после открытия. Откройте цепочку снова, сохранив подготовленные изменения, чтобы записать их поверх неё.</translation>
    </message>
    <message>
        <source>Stopped after %1 files; nothing was written.</source>
        <translation>Остановлено после файлов: %1; ничего не записано.</translation>
    </message>
    <message>
        <source>The changes leave the volumes as they were; no patch was written.</source>
        <translation>Изменения оставляют архивы такими, какими они были; патч не записан.</translation>
    </message>
    <message>
        <source>Saved %1: %2 added or changed, %3 deleted</source>
        <translation>Сохранён %1: %2 добавлено или изменено, %3 удалено</translation>
    </message>
    <message>
        <source>Changes are staged (%1) and not saved as a patch. Keep them for the next time this volume is opened?</source>
        <translation>Подготовленные изменения (%1) не сохранены как патч. Оставить их до следующего открытия этого архива?</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Оставить</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>От&amp;бросить</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::TdlgLog</name>
    <message>
        <source>Text (*.txt)</source>
        <translation>Текст (*.txt)</translation>
    </message>
    <message>
        <source>(repeated %1 times)</source>
        <translation>(повторено раз: %1)</translation>
    </message>
    <message>
        <source>Copy &amp;all</source>
        <translation>Копировать &amp;всё</translation>
    </message>
    <message>
        <source>&amp;Save as…</source>
        <translation>&amp;Сохранить как…</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>Не удалось сохранить %1: %2</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::TdlgPatch</name>
    <message>
        <source>Create Patch</source>
        <translation>Создать патч</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Base volume:</source>
        <translation>Базовый архив:</translation>
    </message>
    <message>
        <source>Patch:</source>
        <translation>Патч:</translation>
    </message>
    <message>
        <source>Patch of: </source>
        <translation>Патч к: </translation>
    </message>
    <message>
        <source>Every patch number up to .p99 is taken.</source>
        <translation>Номера патчей до .p99 заняты.</translation>
    </message>
    <message>
        <source>%1: the folder matches the volumes; no patch is written.</source>
        <translation>%1: папка совпадает с архивами, патч не записан.</translation>
    </message>
    <message>
        <source>%1: %2 added or changed, %3 deleted.</source>
        <translation>%1: добавлено или изменено: %2, удалено: %3.</translation>
    </message>
    <message>
        <source>Code page of names:</source>
        <translation>Кодовая страница имён:</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Choose the base volume</source>
        <translation>Выбрать базовый архив</translation>
    </message>
    <message>
        <source>Choose the patch</source>
        <translation>Выбрать патч</translation>
    </message>
</context>
<context>
    <name>zendrel::ui::TfrmMain</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>Open &amp;with Patches…</source>
        <translation>Открыть с патча&amp;ми…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>&amp;Verify data</source>
        <translation>Проверить &amp;данные</translation>
    </message>
    <message>
        <source>C&amp;reate</source>
        <translation>&amp;Создать</translation>
    </message>
    <message>
        <source>Create P&amp;atch…</source>
        <translation>Создать па&amp;тч…</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>Остано&amp;вить</translation>
    </message>
    <message>
        <source>[&amp;View]</source>
        <translation>[&amp;Просмотр]</translation>
    </message>
    <message>
        <source>[&amp;Create]</source>
        <translation>[&amp;Создание]</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>П&amp;омощь</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>Атрибуты</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Создан</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Изменен</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Доступен</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарии</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Том</translation>
    </message>
    <message>
        <source>Ravnor 3 Volumes and Patches</source>
        <translation>Ravnor 3 архивы и патчи</translation>
    </message>
    <message>
        <source>Ravnor 3 Volumes</source>
        <translation>Ravnor 3 архивы</translation>
    </message>
    <message>
        <source>Ravnor 3 Patches</source>
        <translation>Ravnor 3 патчи</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>%1 already exists and is not a Ravnor III volume: its content will be lost. Replace it?</source>
        <translation>%1 уже существует и не является архивом Ravnor III: его содержимое будет потеряно. Заменить его?</translation>
    </message>
    <message>
        <source>Stop the running operation? What is done so far stays.</source>
        <translation>Остановить текущую операцию? Уже сделанное сохранится.</translation>
    </message>
    <message>
        <source>Extracted 1 file to %1</source>
        <translation>Извлечён 1 файл в %1</translation>
    </message>
    <message>
        <source>Extracted %1 files to %2</source>
        <translation>Извлечено файлов: %1, в %2</translation>
    </message>
    <message>
        <source>Built %1: 1 file</source>
        <translation>Создан %1: 1 файл</translation>
    </message>
    <message>
        <source>Built %1: %2 files</source>
        <translation>Создан %1: файлов: %2</translation>
    </message>
    <message>
        <source>Built %1: %2 added or changed, %3 deleted</source>
        <translation>Создан %1: добавлено или изменено %2, удалено %3</translation>
    </message>
    <message>
        <source>Stopped after %1 files; the files extracted so far stay.</source>
        <translation>Остановлено после файлов: %1; уже извлечённые файлы остаются.</translation>
    </message>
    <message>
        <source>Stopped after %1 files; nothing was written.</source>
        <translation>Остановлено после файлов: %1; ничего не записано.</translation>
    </message>
    <message>
        <source>Stopped after %1 files.</source>
        <translation>Остановлено после файлов: %1.</translation>
    </message>
    <message>
        <source>Every data block read without a fault (%1 files).</source>
        <translation>Все блоки данных прочитаны без ошибок (файлов: %1).</translation>
    </message>
    <message>
        <source>Extracted %1 of %2 files to %3</source>
        <translation>Извлечено файлов: %1 из %2, в %3</translation>
    </message>
</context>
</TS>
