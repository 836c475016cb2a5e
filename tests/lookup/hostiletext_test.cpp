// The hostile texts typed into every text column of a new row of every
// dataset of the lookup-table screen, then saved: each column holds what the
// screen showed (no "?" for a refused character, no silent cut), refused
// or cut parts were said, and a row the save refused says why. The datasets
// are dealt round-robin into parts, each its own test, so that a parallel
// run spreads them over the cores; together the parts cover every dataset.
#include "screen_fixture.h"
#include "hostiletexts.h"
#include "platform/db/storedtext.h"
#include "platform/ui/textguard.h"

using lookup_test::LookupScreenTest;
using namespace testing_support;

namespace {

// The number of parts the datasets are dealt into (each part takes every
// kParts-th dataset of the list).
constexpr int kParts = 6;

class LookupHostileText : public LookupScreenTest, public ::testing::WithParamInterface<int> {
protected:

    // The text columns of the grid a user can type into.
    static QStringList typedColumns(TTabelasAdmin& s)
    {
        QStringList out;
        const int row = s.model().rowCount() - 1;
        for (int c = 0; c < s.model().columnCount(); ++c) {
            if (s.Grid1->isColumnHidden(c) || !(s.model().flags(s.model().index(row, c)) & Qt::ItemIsEditable))
                continue;
            const QString name = s.model().fieldName(c);
            const int i = s.TabelaAtual()->fieldIndex(name);
            if (i < 0)
                continue;
            const db::FieldDef& d = s.TabelaAtual()->fieldDef(i);
            if ((d.kind == db::FieldKind::String || d.kind == db::FieldKind::Memo) && !d.table.isEmpty())
                out << name;
        }
        return out;
    }

    // A fixed-width column gives its text back without the blanks it was
    // padded with.
    static QString withoutTrailingBlanks(QString text)
    {
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    static QString firstRefused(const QString& text)
    {
        const char32_t first = db::unstorableChars(text).toUcs4().value(0);
        return QString::fromUcs4(&first, 1);
    }

    static void typeInto(TTabelasAdmin& s, const QString& field, const QString& text)
    {
        s.Grid1->setCurrentIndex(s.model().index(s.model().rowCount() - 1, s.model().columnOf(field)));
        QTest::keyClick(s.Grid1, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(keyTarget(s));
        if (!editor)
            return;  // the column takes no typing here (a list, a check)
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeByKeys(editor, text);
    }
};

} // namespace

TEST_P(LookupHostileText, EveryDatasetStoresWhatItShowsAndSaysWhatItRefusedOrCut)
{
    h().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
    h().ListaDireitos << QStringLiteral("tabelassetorver");
    int rowsSaved = 0;
    int index = -1;
    for (const auto& def : lookup::internal::entryDefs()) {
        if (def.flags & (lookup::internal::ef::ReadOnlyHistory | lookup::internal::ef::OneMinute))
            continue;
        // The rights the datasets before it offer are held as in a run of
        // them all.
        for (const char* offer : def.offers)
            h().ListaDireitos << QString::fromUtf8(offer);
        if (++index % kParts != GetParam())
            continue;
        const QString entry = QString::fromUtf8(def.entry);
        ui::runGuarded([&] { shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.") + entry); });
        TTabelasAdmin* screen = TTabelasAdmin::openScreen();
        if (!screen)
            continue;  // an entry that opens another screen
        TTabelasAdmin& s = *screen;
        for (const HostileText& t : hostileTexts()) {
            SCOPED_TRACE(entry.toStdString() + ": " + t.name);
            db::Query* q = s.TabelaAtual();
            if (!q || !q->isOpen())
                break;
            ui::MessageBoxScript::clear();
            s.Grid1->setFocus();
            key(s, Qt::Key_Insert);
            if (q->state() != db::DatasetState::Insert)
                break;  // no new rows here
            const QStringList columns = typedColumns(s);
            for (const QString& c : columns)
                typeInto(s, c, t.typed);
            s.Grid1->setCurrentIndex(s.model().index(s.model().rowCount() - 1, 0));
            // The last cell's commit is taken as the event loop takes it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            const QStringList typing = shownMessages();
            ui::MessageBoxScript::clear();
            runs([&] { s.Gravar->click(); });
            if (q->state() != db::DatasetState::Browse) {
                EXPECT_FALSE(shownMessages().isEmpty()) << "a row not stored and nothing said";
                runs([&] { s.Cancelar->click(); });
                continue;
            }
            // The row as the screen holds it once stored, against the table.
            const QString recno = QString::number(q->lastInsertId());
            if (columns.isEmpty() || !q->hasField(QStringLiteral("recno")) || !q->locate(QStringLiteral("recno"), {recno}))
                continue;
            ++rowsSaved;
            for (const QString& c : columns) {
                const db::FieldDef& d = q->fieldDef(q->fieldIndex(c));
                const QString shown = withoutTrailingBlanks(q->textOf(c));
                const QString stored = withoutTrailingBlanks(serverValue(
                    QStringLiteral("select `%1` from `%2`.`%3` where recno = %4").arg(c, d.database, d.table, recno)));
                EXPECT_EQ(stored, shown) << qPrintable(c);
                EXPECT_FALSE(stored.contains(u'?')) << qPrintable(c);
                if (t.refused && !shown.isEmpty()) {
                    EXPECT_TRUE(typing.contains(ui::refusedCharsMessage(firstRefused(t.typed)))) << qPrintable(c);
                }
                if (d.kind == db::FieldKind::String && d.size > 0 && t.kept.trimmed().size() > d.size
                    && shown.size() == d.size) {
                    EXPECT_TRUE(typing.contains(ui::textCutMessage(d.size)))
                        << qPrintable(c) << " " << typing.join(u'|').left(300).toStdString();
                }
            }
        }
        s.close();
        // The events of the screen are taken and the closed screen goes
        // now, as the program's own event loop would do, instead of all of
        // them piling up until the end (each event posted and each widget
        // deleted then walks the whole pile).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Over all the parts, more than a hundred rows were stored and checked.
    EXPECT_GT(rowsSaved, 100 / kParts);
}

INSTANTIATE_TEST_SUITE_P(Datasets, LookupHostileText, ::testing::Range(0, kParts));
