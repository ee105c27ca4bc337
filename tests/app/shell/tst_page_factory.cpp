// The page factory table: the shell makes its placeholder until the library
// owning a page installs a factory, each page type keeps its own factory, and
// removing a factory brings the placeholder back.
#include "app/shell/page_factory.h"
#include "app/shell/shell_pages.h"

#include <QLabel>
#include <QtTest>

namespace {

class RealRepliesPage : public KSUI::RepliesPageBase
{
    Q_OBJECT
public:
    using KSUI::RepliesPageBase::RepliesPageBase;
};

} // namespace

static QStringList labelTexts(QWidget* page)
{
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class TestPageFactory : public QObject
{
    Q_OBJECT
private slots:
    void installedFactoryMakesTheRealPage()
    {
        QWidget host;
        auto* placeholder = KSUI::createPage<KSUI::RepliesPageBase>(&host);
        QCOMPARE(placeholder->metaObject(), &KSUI::RepliesPageBase::staticMetaObject);
        QCOMPARE(placeholder->parentWidget(), &host);
        // A placeholder is never a blank page: it says why.
        QCOMPARE(labelTexts(placeholder), QStringList{"This page is not available in this version."});

        int made = 0;
        KSUI::setPageFactory<KSUI::RepliesPageBase>([&made](QWidget* parent) {
            ++made;
            return new RealRepliesPage(parent);
        });
        auto* real = KSUI::createPage<KSUI::RepliesPageBase>(&host);
        QCOMPARE(real->metaObject(), &RealRepliesPage::staticMetaObject);
        QCOMPARE(real->parentWidget(), &host);
        QCOMPARE(labelTexts(real), QStringList());
        // Another page type is not made by the replies factory.
        auto* history = KSUI::createPage<KSUI::HistoryPageBase>(&host);
        QCOMPARE(history->metaObject(), &KSUI::HistoryPageBase::staticMetaObject);
        QCOMPARE(made, 1);

        KSUI::setPageFactory<KSUI::RepliesPageBase>({});
        QCOMPARE(KSUI::createPage<KSUI::RepliesPageBase>(&host)->metaObject(),
                 &KSUI::RepliesPageBase::staticMetaObject);
        QCOMPARE(made, 1);
    }

    void factoryMakingNothingGivesThePlaceholder()
    {
        QWidget host;
        KSUI::setPageFactory<KSUI::PreviewPageBase>(
            [](QWidget*) -> KSUI::PreviewPageBase* { return nullptr; });
        auto* page = KSUI::createPage<KSUI::PreviewPageBase>(&host);
        KSUI::setPageFactory<KSUI::PreviewPageBase>({});
        QVERIFY(page);
        QCOMPARE(page->metaObject(), &KSUI::PreviewPageBase::staticMetaObject);
    }
};

QTEST_MAIN(TestPageFactory)
#include "tst_page_factory.moc"
