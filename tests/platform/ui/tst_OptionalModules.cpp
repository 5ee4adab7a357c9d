/*
 * Points the module search at an empty folder, at a folder with an unusable file and at the build
 * folder, and checks what the loader and its callers make of each. The search folder is static
 * state shared by the tests, so it has to be set before a lookup and is reset after each test.
 * Messages to the user are not shown but read back from the log of the TestEnvironment, which each
 * test creates first.
 */
#include "output/ui/ChartCanvas.h"
#include "platform/OptionalModule.h"
#include "platform/ui/DesktopSound.h"
#include "platform/ui/PrintFrontEnd.h"
#include "platform/ui/SoundFilePlayer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// The modules the program loads on a feature's first use: each is built beside the program
// with its factory, and a module that is missing, broken or the wrong one gives a reason
// (and, for printing, a message) instead of a crash.
class tst_OptionalModules final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this even after a failed check has ended a test early, so a search folder that
    // no longer exists is not carried into the next test.
    void cleanup() { OptionalModule::setSearchFolder({}); }

    void missingModule()
    {
        TestEnvironment env;
        QTemporaryDir empty;
        OptionalModule::setSearchFolder(empty.path());
        QString error;
        QVERIFY(!OptionalModule::resolve(QStringLiteral("orvenda_print"), MakePrintFrontEndSymbol,
                                         &error));
        QCOMPARE(error, QStringLiteral("orvenda_print.so was not found in %1.").arg(empty.path()));

        // The print front end goes through the same lookup, so the reason from the direct call
        // above must come back word for word inside its message.
        QVERIFY(!PrintFrontEnd::desktop());
        QCOMPARE(env.boxes().log(),
                 QStringList{QStringLiteral("Error: Printing is not available: ") + error});

        // A sound file without the sound module is given up without a word.
        DesktopSound sound;
        sound.playFile(QStringLiteral(":/sounds/alarm.wav"), true);
        sound.stop();
        QVERIFY(!sound.playerLoaded());
        // The one entry is still the printing error from above; the sound attempt added none.
        QCOMPARE(env.boxes().log().size(), 1);
    }

    void brokenModule_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a library")
            << QByteArray("not a shared library\n") << QStringLiteral("could not be loaded");
        // Empty content is a marker, not a file to write: brokenModule then copies the sound
        // module under the print module's name. That file loads as a library but lacks the print
        // factory, so the failure comes one step later than in the row above.
        QTest::newRow("another module") << QByteArray() << QStringLiteral("has no function");
    }
    void brokenModule()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TestEnvironment env;
        QTemporaryDir folder;
        const QString path =
            folder.filePath(OptionalModule::fileName(QStringLiteral("orvenda_print")));
        if (content.isEmpty())
            QVERIFY(QFile::copy(QStringLiteral(ORVENDA_BIN_DIR "/") +
                                    OptionalModule::fileName(QStringLiteral("orvenda_sound")),
                                path));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The end of this block closes the file and so flushes the bytes before the module is
            // looked up.
            file.write(content);
        }
        OptionalModule::setSearchFolder(folder.path());
        QVERIFY(!PrintFrontEnd::desktop());
        QCOMPARE(env.boxes().log().size(), 1);
        QVERIFY2(env.boxes().log().constFirst().contains(reason),
                 qPrintable(env.boxes().log().constFirst()));
    }

    void builtModulesMakeTheirObjects()
    {
        TestEnvironment env;
        OptionalModule::setSearchFolder(QStringLiteral(ORVENDA_BIN_DIR));
        QString error;
        // The template argument gives the type of the function and the symbol gives its name in
        // the library. The two are passed separately, so they must be kept in step.
        auto* makeCanvas = OptionalModule::factory<MakeChartCanvas>(
            QStringLiteral("orvenda_charts"), MakeChartCanvasSymbol, &error);
        QVERIFY2(makeCanvas, qPrintable(error));
        QWidget parent;
        ChartCanvas* canvas = makeCanvas(&parent);
        // As a child of the parent widget, the view is destroyed with it at the end of the test.
        QCOMPARE(canvas->view()->parentWidget(), &parent);
        ChartPlot plot;
        plot.series = {{QStringLiteral("Done"), Qt::cyan, {{0, 2}, {1, 3}}}};
        plot.categories = {QStringLiteral("a"), QStringLiteral("b")};
        canvas->plot(plot);
        canvas->setAnimated(true);
        QVERIFY(canvas->animated());

        auto* makePlayer = OptionalModule::factory<MakeSoundFilePlayer>(
            QStringLiteral("orvenda_sound"), MakeSoundFilePlayerSymbol, &error);
        QVERIFY2(makePlayer, qPrintable(error));
        // The player is made without a parent, so the caller has to delete it.
        delete makePlayer();

        QVERIFY(PrintFrontEnd::desktop());
        QVERIFY(env.boxes().log().isEmpty());
    }
};

QTEST_MAIN(tst_OptionalModules)
#include "tst_OptionalModules.moc"
