// The utility form's small panels: the message of the day and the
// authorship box, each freed when closed by its key.
#include "tools_fixture.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tools_test {

using stock::internal::TAutoria;

// Opens the form twice, first with a proverb read from the biblia table and then as the authorship
// box, and closes each with Escape. The table is cut down to a single row beforehand, so the text
// shown can have come from nowhere else.
TEST_F(ToolsTest, TheMessageOfTheDayAndTheAuthorshipBoxCloseByTheirKeys)
{
    exec(u"create table if not exists biblia (Recno int auto_increment primary key, Descricao text)"_s);
    exec(u"delete from biblia"_s);
    exec(u"insert into biblia (Descricao) values ('Quem planta colhe.')"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    form->prepareProverbios(100);
    form->show();
    EXPECT_EQ(form->windowTitle(), u" Mensagens Bíblicas"_s);
    EXPECT_EQ(form->LbPapiro->text(), u"Quem planta colhe."_s);
    EXPECT_GE(form->y(), 100);
    testing_support::keepPicture(form, u"proverbios.png"_s);
    QTest::keyClick(form, Qt::Key_Escape);
    // Carries out the deletion that the close has put off; the pointer turns null only once the
    // form is really destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    form = new TAutoria(hub());
    form->prepareLob();
    form->show();
    testing_support::keepPicture(form, u"autoria.png"_s);
    QTest::keyClick(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

} // namespace tools_test
