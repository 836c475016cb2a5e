// The hostile texts typed into every text field of every page of the
// configuration screen and saved: each column holds what its field showed
// (no "?" for a refused character, no silent cut), and what was refused or
// cut was said. The texts are dealt round-robin into parts, each a test of
// its own, so that a parallel run spreads them over the cores.
#include "configscreen.h"
#include "hostiletexts.h"
#include "platform/db/storedtext.h"
#include "platform/ui/textguard.h"
#include <QPlainTextEdit>

using namespace config_testing;

namespace {

class ConfigHostileText : public ConfigScreen {
protected:
    // The dataset of the screen that holds a column as text.
    db::Query* textDataset(const QString& column)
    {
        for (db::Query* q : {&screen_->ConfigGr, &screen_->ConfigGrL, &screen_->Contador}) {
            const int i = q->isOpen() ? q->fieldIndex(column) : -1;
            if (i < 0)
                continue;
            const db::FieldDef& d = q->fieldDef(i);
            return d.kind == db::FieldKind::String || d.kind == db::FieldKind::Memo ? q : nullptr;
        }
        return nullptr;
    }
    // The bound edits of the page shown that take typing into a text column.
    QList<QWidget*> textFields()
    {
        QList<QWidget*> out;
        for (QWidget* w : screen_->findChildren<QWidget*>()) {
            if (!w->objectName().startsWith(QStringLiteral("Db")) || !w->isVisible() || !w->isEnabled())
                continue;
            const bool line = qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly();
            const bool memo = qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly();
            // Edits that must name a row of another table, and one-letter
            // switches, refuse any such text by their own rules.
            const QString column = w->objectName().mid(2);
            db::Query* q = textDataset(column);
            if (!(line || memo) || screen_->controlOf(column) != w || !q
                || screen_->validatedEdits().contains(qobject_cast<QLineEdit*>(w))
                || (q->fieldDef(q->fieldIndex(column)).kind == db::FieldKind::String
                    && q->fieldDef(q->fieldIndex(column)).size < 2))
                continue;
            out << w;
        }
        return out;
    }
    static QString firstRefused(const QString& text)
    {
        const char32_t first = db::unstorableChars(text).toUcs4().value(0);
        return QString::fromUcs4(&first, 1);
    }
};

// The number of parts the texts are dealt into.
constexpr int kParts = 3;

class ConfigHostileTyping : public ConfigHostileText, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(ConfigHostileTyping, EveryTextFieldStoresWhatItShowsAndSaysWhatItRefusedOrCut)
{
    int fieldsStored = 0;
    int index = -1;
    for (const HostileText& t : hostileTexts()) {
        if (++index % kParts != GetParam())
            continue;
        SCOPED_TRACE(t.name);
        open();
        ui::MessageBoxScript::clear();
        QStringList columns;
        for (const QString& entry : TConfiguracaoGlobal::navigationEntries()) {
            go(entry);
            for (QWidget* w : textFields()) {
                w->setFocus();
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    e->selectAll();
                else
                    static_cast<QPlainTextEdit*>(w)->selectAll();
                QTest::keyClick(w, Qt::Key_Delete);
                typeByKeys(w, t.typed);
                QTest::keyClick(w, Qt::Key_Tab);
                columns << w->objectName().mid(2);
            }
        }
        ASSERT_GT(columns.size(), 20);
        const QStringList typing = shownMessages();
        save();
        const QStringList saving = shownMessages();
        if (!saving.contains(QStringLiteral("Alterações Gravadas !!!"))) {
            EXPECT_FALSE(saving.isEmpty()) << "nothing stored and nothing said";
            screen_->close();
            continue;
        }
        for (const QString& c : columns) {
            db::Query* q = textDataset(c);
            const db::FieldDef& d = q->fieldDef(q->fieldIndex(c));
            const QString shown = q->textOf(c);
            const QString key = q->hasField(QStringLiteral("recno"))
                ? QStringLiteral(" where recno = ") + q->textOf(QStringLiteral("recno")) : QString();
            const QString stored = serverValue(QStringLiteral("select `%1` from `%2`.`%3`%4").arg(c, d.database, d.table, key));
            EXPECT_EQ(stored.trimmed(), shown.trimmed()) << qPrintable(c);
            EXPECT_FALSE(stored.contains(u'?')) << qPrintable(c);
            if (t.refused && !shown.isEmpty()) {
                EXPECT_TRUE(typing.contains(ui::refusedCharsMessage(firstRefused(t.typed)))) << qPrintable(c);
            }
            if (d.kind == db::FieldKind::String && d.size > 0 && t.kept.trimmed().size() > d.size && shown.size() == d.size) {
                EXPECT_TRUE(typing.contains(ui::textCutMessage(d.size))) << qPrintable(c);
            }
            ++fieldsStored;
        }
        screen_->close();
    }
    // Over all the parts, more than a hundred fields were stored and checked.
    EXPECT_GT(fieldsStored, 100 / kParts);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigHostileTyping, ::testing::Range(0, kParts));

// Two edits that must name a row of another table, both holding a name that
// is not there: leaving one sends the focus back to it, which makes the other
// leave in turn. The focus went back and forth until the stack ran out.
TEST_F(ConfigHostileText, TwoEditsNamingUnknownRowsSendTheFocusBackOnce)
{
    open();
    QList<QLineEdit*> pair;
    for (const QString& entry : TConfiguracaoGlobal::navigationEntries()) {
        go(entry);
        pair.clear();
        for (QLineEdit* e : screen_->validatedEdits())
            if (e->isVisible() && e->isEnabled())
                pair << e;
        if (pair.size() >= 2)
            break;
    }
    ASSERT_GE(pair.size(), 2);
    for (QLineEdit* e : pair.mid(0, 2)) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, QStringLiteral("NINGUEM"));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QApplication::processEvents();
    // Each leaving is refused once: no endless exchange.
    EXPECT_GE(shownTexts().size(), 2);
    EXPECT_LE(shownTexts().size(), 3) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(QApplication::focusWidget() == pair[0] || QApplication::focusWidget() == pair[1]);
}
