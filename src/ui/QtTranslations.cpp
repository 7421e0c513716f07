/*
 * Installs or removes one Qt translator, kept in static state between calls.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zendrel::ui {

void UseQtTranslations(Language language) {
    static QTranslator* russian = nullptr;
    static bool installed = false;
    const bool wanted = language == Language::Russian;
    // Repeated calls for the same language end here, as does a first call for English, so the
    // translation file is loaded only once Russian is asked for.
    if (wanted == installed) return;
    if (russian == nullptr) {
        russian = new QTranslator(QCoreApplication::instance());
        if (!russian->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    }
    if (wanted) {
        QCoreApplication::installTranslator(russian);
    } else {
        QCoreApplication::removeTranslator(russian);
    }
    installed = wanted;
}

}  // namespace zendrel::ui
