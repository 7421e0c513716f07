#include "ui/frame/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include "ui/frame/QtTranslations.h"

namespace zendrel::ui {

namespace {

// The translations lrelease compiles at build time, embedded as resources.
constexpr const char* kTranslationFolder = ":/i18n";

QString TranslationFile(const QString& code) {
    return QString("%1/zendrel_%2.qm").arg(kTranslationFolder, code.toLower());
}

// The name a translation gives its own language is its translation of the
// English name.
//: The name of this translation's language, in that language, with an access key.
const char* const kOwnName = QT_TRANSLATE_NOOP("zendrel::ui::Language", "&English");

}  // namespace

QStringList InterfaceLanguages() {
    QStringList others;
    for (const QString& file : QDir(kTranslationFolder).entryList({"zendrel_*.qm"}, QDir::Files, QDir::Name)) {
        const QString code = file.mid(8, file.size() - 8 - 3).toUpper();
        if (code != kRussian) others << code;
    }
    return QStringList{kRussian, kEnglish} + others;
}

QString LanguageName(const QString& code) {
    if (code == kEnglish) return kOwnName;
    QTranslator translation;
    if (!translation.load(TranslationFile(code))) return code;
    return translation.translate("zendrel::ui::Language", kOwnName);
}

void UseLanguage(const QString& code) {
    static QTranslator* current = nullptr;
    if (current != nullptr) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    if (code != kEnglish) {
        auto* translation = new QTranslator(QCoreApplication::instance());
        if (translation->load(TranslationFile(code))) {
            QCoreApplication::installTranslator(translation);
            current = translation;
        } else {
            delete translation;
        }
    }
    UseQtTranslations(code);
    // Qt posts the change to every window; the language takes effect at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

}  // namespace zendrel::ui
