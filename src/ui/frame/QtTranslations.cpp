/*
 * Keeps at most one Qt translator installed: the previous one is removed and deleted before the
 * file of the new language is tried.
 */
#include "ui/frame/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zendrel::ui {

void UseQtTranslations(const QString& code) {
    static QTranslator* installed = nullptr;
    static QString installedCode;
    if (code == installedCode) return;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Noted before the load, so a language without a file is not tried again on the next call with
    // the same code.
    installedCode = code;
    auto* translation = new QTranslator(QCoreApplication::instance());
    if (translation->load("qtbase_" + code.toLower(), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translation);
        installed = translation;
    } else {
        delete translation;
    }
}

}  // namespace zendrel::ui
