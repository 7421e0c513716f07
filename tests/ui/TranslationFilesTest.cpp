// Every text of the window has a finished translation in every language the
// program ships. The sources are read anew with lupdate, so a text added to
// the code without a translation fails here, not in front of a user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <set>

#include "TestSupport.h"

namespace {

// One entry of a .ts file. Type holds the translation element's "type" attribute, which is empty
// once a translation is finished.
struct Message {
    QString Context, Source, Translation, Type;
};

// Reads the file in one pass. A context's name comes before its messages, so the last name read is
// copied into each message that follows.
std::vector<Message> ReadMessages(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<Message> messages;
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // readElementText leaves the reader on the end tag of the same element, so the tests below
        // still compare against "name" and don't match.
        if (xml.name() == u"name") context = xml.readElementText();
        if (xml.name() == u"message") messages.push_back({context, {}, {}, {}});
        if (xml.name() == u"source") messages.back().Source = xml.readElementText();
        if (xml.name() == u"translation") {
            // The attributes belong to the start tag, so they are taken before readElementText
            // moves past it.
            messages.back().Type = xml.attributes().value("type").toString();
            messages.back().Translation = xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so a broken file would otherwise pass as a shorter
    // list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The placeholders (%1) and the access-key mark a translation must keep.
std::multiset<QString> Marks(const QString& text) {
    // A multiset ignores order but counts repeats: "%2 of %1" matches "%1 of %2", while losing one
    // of two "%1" is a difference.
    std::multiset<QString> marks;
    for (const QRegularExpressionMatch& match : QRegularExpression("%\\d|&").globalMatch(text)) {
        marks.insert(match.captured());
    }
    return marks;
}

TEST(TranslationFiles, EveryTextOfTheSourcesHasAFinishedTranslation) {
#ifdef _WIN32
    GTEST_SKIP() << "lupdate is the build system's program; the sources are the same for every system";
#endif
    const QString sources = SOURCE_DIR "/src/ui";
    const QStringList shipped = QDir(sources + "/translations").entryList({"*.ts"}, QDir::Files);
    ASSERT_FALSE(shipped.isEmpty());
    zendrel::test::TempDir temp;
    for (const QString& name : shipped) {
        const QString copy = QString::fromStdString((temp.Path() / name.toStdString()).string());
        // lupdate rewrites the file it is given, so it works on a copy and the source tree stays
        // unchanged.
        ASSERT_TRUE(QFile::copy(sources + "/translations/" + name, copy));
        QProcess lupdate;
        lupdate.start(LUPDATE_BINARY,
                      {"-I", SOURCE_DIR "/src", sources, "-ts", copy, "-no-obsolete", "-locations", "none", "-silent"});
        ASSERT_TRUE(lupdate.waitForFinished(-1));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        const std::vector<Message> messages = ReadMessages(copy);
        // With no messages the loop below would check nothing and pass.
        EXPECT_FALSE(messages.empty());
        for (const Message& message : messages) {
            const std::string where =
                name.toStdString() + " " + message.Context.toStdString() + ": \"" + message.Source.toStdString() + "\"";
            // Both halves are needed: an entry marked "unfinished" may already carry a suggested
            // text.
            EXPECT_TRUE(message.Type.isEmpty() && !message.Translation.isEmpty()) << where;
            EXPECT_EQ(Marks(message.Translation), Marks(message.Source)) << where;
        }
    }
}

}  // namespace
