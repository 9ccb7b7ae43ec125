#include <QImage>
#include <QSize>
#include <QTest>

// The window's icons are compiled-in resources; a file left out of the resource list would
// leave the menu and the window without icons and no error.
class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void iconIsCompiledInAtItsSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("new game menu entry") << ":/res/new.png" << QSize(16, 16);
        QTest::newRow("load map menu entry") << ":/res/load.png" << QSize(16, 16);
        QTest::newRow("quit menu entry") << ":/res/exit.png" << QSize(16, 16);
        QTest::newRow("window icon registered for 16 x 16") << ":/res/tray.png" << QSize(16, 16);
        QTest::newRow("window icon registered for 32 x 32") << ":/res/app.png" << QSize(32, 32);
    }

    void iconIsCompiledInAtItsSize() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), size);
    }
};

QTEST_MAIN(IconsTest)
#include "icons_test.moc"
