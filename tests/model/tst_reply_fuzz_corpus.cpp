// Replays the committed corpus of the reply readers' fuzz harness, so every
// input it ever kept runs under the sanitizers of the test build.
#include "../fuzz/reply_readers/reply_readers_fuzz.cpp"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestReplyFuzzCorpus : public QObject
{
    Q_OBJECT
private slots:
    void replayCorpus()
    {
        const QDir corpus(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                          QStringLiteral("/../../fuzz/reply_readers/corpus"));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            QFile file(corpus.absoluteFilePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = file.readAll();
            QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                            size_t(bytes.size())),
                     0);
        }
    }
};

QTEST_MAIN(TestReplyFuzzCorpus)
#include "tst_reply_fuzz_corpus.moc"
