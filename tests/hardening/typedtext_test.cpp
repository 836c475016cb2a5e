// Hostile texts typed into the program's kinds of edit and written through
// a dataset into a table of the tables' character set: each is stored and
// read back as the edit holds it, refused with a message, or cut to the
// column's width with a message; the server never stores "?" or cuts.
#include "fixtures.h"
#include "hostiletexts.h"
#include "screenstate.h"
#include "testserver.h"
#include "platform/db/query.h"
#include "platform/db/storedtext.h"
#include "platform/ui/textguard.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace testing_support;

namespace {

constexpr int NameWidth = 40;

class TypedText : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(serverExec(QStringLiteral("drop database if exists hardening_typed")));
        ASSERT_TRUE(serverExec(QStringLiteral("create database hardening_typed character set latin1")));
        ASSERT_TRUE(serverExec(QStringLiteral("create table hardening_typed.t (recno int auto_increment primary key, "
                                              "nome varchar(%1), obs text, qtd smallint, valor decimal(10,2), demissao date) engine=InnoDB").arg(NameWidth)));
    }
    static void TearDownTestSuite() { serverExec(QStringLiteral("drop database if exists hardening_typed")); }

    // Stores one text in both columns of a new row; the row's key.
    static qint64 store(const QString& text)
    {
        db::Query q(&rootConnection());
        EXPECT_TRUE(q.open(QStringLiteral("select * from hardening_typed.t where recno = 0")));
        q.append();
        q.fieldByName(QStringLiteral("nome")).setAsString(text);
        q.fieldByName(QStringLiteral("obs")).setAsString(text);
        q.post();
        return qint64(q.lastInsertId());
    }
    static QString stored(qint64 recno, const QString& column)
    {
        db::Query q(&rootConnection());
        EXPECT_TRUE(q.open(QStringLiteral("select %1 from hardening_typed.t where recno = %2").arg(column).arg(recno)));
        return q.isEmpty() ? QStringLiteral("<no row>") : q.field(0).asString();
    }

    ScreenState state;
};

struct EditKind {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<QString(QWidget*)> text;
};

const std::vector<EditKind>& editKinds()
{
    static const std::vector<EditKind> kinds{
        {"line edit", [](QWidget* p) { return new QLineEdit(p); },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
        {"memo", [](QWidget* p) { return new QPlainTextEdit(p); },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {"editable list",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->setEditable(true);
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    };
    return kinds;
}

} // namespace

TEST_F(TypedText, EachHostileTextIsKeptRefusedOrCutWithAMessageAndStoredAsShown)
{
    for (const EditKind& kind : editKinds()) {
        for (const HostileText& h : hostileTexts()) {
            SCOPED_TRACE(std::string(kind.name) + ": " + h.name);
            QWidget window;
            QWidget* edit = kind.make(&window);
            window.show();
            edit->setFocus();
            ui::MessageBoxScript::clear();
            typeByKeys(edit, h.typed);
            const QString kept = kind.text(edit);
            EXPECT_EQ(kept, h.kept);
            const QStringList typingMessages = shownMessages();
            if (h.refused) {
                ASSERT_FALSE(typingMessages.isEmpty());
                const char32_t first = db::unstorableChars(h.typed).toUcs4().value(0);
                EXPECT_EQ(typingMessages.first(), ui::refusedCharsMessage(QString::fromUcs4(&first, 1)));
            } else {
                EXPECT_TRUE(typingMessages.isEmpty()) << typingMessages.join(u'|').left(200).toStdString();
            }

            ui::MessageBoxScript::clear();
            qint64 recno = 0;
            ASSERT_TRUE(runs([&] { recno = store(kept); }));
            EXPECT_EQ(stored(recno, QStringLiteral("obs")), kept);
            EXPECT_EQ(stored(recno, QStringLiteral("nome")), kept.left(NameWidth));
            const QStringList storing = shownMessages();
            if (kept.size() > NameWidth)
                EXPECT_EQ(storing, QStringList{ui::textCutMessage(NameWidth)});
            else
                EXPECT_TRUE(storing.isEmpty()) << storing.join(u'|').toStdString();
        }
    }
}

TEST_F(TypedText, PastedAndComposedTextsAreGuardedAsKeysAre)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();
    const QString bad = QStringLiteral("ok \U0001F600");

    QGuiApplication::clipboard()->setText(bad);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("S\u00e3o \u20ac"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("S\u00e3o \u20ac"));

    QInputMethodEvent composed;
    composed.setCommitString(bad);
    QApplication::sendEvent(edit, &composed);
    EXPECT_EQ(edit->text(), QStringLiteral("S\u00e3o \u20ac"));
    EXPECT_EQ(shownMessages(), QStringList(2, ui::refusedCharsMessage(QStringLiteral("\U0001F600"))));

    // A read-only edit takes nothing anyway and says nothing.
    ui::MessageBoxScript::clear();
    edit->setReadOnly(true);
    typeByKeys(edit, bad);
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(TypedText, RetypingAFullDateFieldSaysNothing)
{
    // A date typed over a date already there, cursor at its start, as a
    // user corrects one: the mask takes it place by place and cuts nothing.
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setInputMask(QStringLiteral("99/99/9999"));
    window.show();
    edit->setFocus();
    typeByKeys(edit, QStringLiteral("01022007"));
    QTest::keyClick(edit, Qt::Key_Home);
    typeByKeys(edit, QStringLiteral("01032007"));
    EXPECT_EQ(edit->text(), QStringLiteral("01/03/2007"));
    EXPECT_TRUE(shownMessages().isEmpty()) << qPrintable(shownMessages().join(u'|'));
}

TEST_F(TypedText, AnEditSizedToItsColumnTakesWhatFitsAndSaysSoOnce)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setMaxLength(10);
    window.show();
    edit->setFocus();
    typeByKeys(edit, QStringLiteral("0123456789ABC"));
    EXPECT_EQ(edit->text(), QStringLiteral("0123456789"));
    EXPECT_EQ(shownMessages(), QStringList{ui::textCutMessage(10)});

    // Room made again, the next overflow is said again; keys that add no
    // text (Backspace, Enter) say nothing.
    ui::MessageBoxScript::clear();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    typeByKeys(edit, QStringLiteral("XY"));
    EXPECT_EQ(edit->text(), QStringLiteral("012345678X"));
    EXPECT_EQ(shownMessages(), QStringList{ui::textCutMessage(10)});
}

// A raw statement writes what the server makes of its values: whatever the
// server cut, turned into "?" or clipped to the column's range is said,
// once a column however many rows, and what it only rounds is not.
TEST_F(TypedText, WhatTheServerChangedOfARawStatementsValuesIsSaid)
{
    // A session on the test's own database: what the emptied date's column
    // is named in the tables of other programs on the server (a text column
    // "demissao" of theirs) changes nothing of what is said here.
    db::Connection c(QStringLiteral("typed"));
    c.host = testServerHost();
    c.port = testServerPort();
    c.database = QStringLiteral("hardening_typed");
    ASSERT_TRUE(c.connect()) << qPrintable(c.lastErrorText());
    const qint64 first = store(QStringLiteral("um"));
    const qint64 second = store(QStringLiteral("dois"));
    const auto both = QStringLiteral(" where recno in (%1, %2)").arg(first).arg(second);
    const auto change = [](int code, const char* column, const char* serverText) {
        return ui::changedValueMessage(db::ChangedValue{code, QString::fromLatin1(column), QString::fromLatin1(serverText)});
    };
    struct Case {
        QString set;
        QStringList said;
        QString column, stored;
    };
    const QString tooLong(NameWidth + 5, QLatin1Char('x'));
    const Case cases[] = {
        {QStringLiteral("nome = ") + c.quote(tooLong), {change(1265, "nome", "Data truncated")},
         QStringLiteral("nome"), tooLong.left(NameWidth)},
        {QStringLiteral("obs = ") + c.quote(QStringLiteral("a\U0001F600b")),
         {change(1366, "obs", "Incorrect string value")}, QStringLiteral("obs"), QStringLiteral("a?b")},
        {QStringLiteral("qtd = 99999"), {change(1264, "qtd", "")}, QStringLiteral("qtd"), QStringLiteral("32767")},
        {QStringLiteral("qtd = 'dez'"), {change(1366, "qtd", "Incorrect integer value")}, QStringLiteral("qtd"),
         QStringLiteral("0")},
        {QStringLiteral("valor = 1.234"), {}, QStringLiteral("valor"), QStringLiteral("1,23")},
        {QStringLiteral("valor = '12,5'"), {change(1265, "valor", "Data truncated")}, QStringLiteral("valor"),
         QStringLiteral("12")},
        // An empty date is the zero date the old rows hold for no date.
        {QStringLiteral("demissao = ''"), {}, QStringLiteral("valor"), QStringLiteral("12")},
        {QStringLiteral("nome = 'S\u00e3o Jo\u00e3o', obs = ''"), {}, QStringLiteral("nome"), QStringLiteral("S\u00e3o Jo\u00e3o")},
    };
    for (const Case& t : cases) {
        ui::MessageBoxScript::clear();
        const db::ExecResult r = c.execute(QStringLiteral("update hardening_typed.t set ") + t.set + both);
        EXPECT_TRUE(r.ok) << qPrintable(t.set);
        EXPECT_EQ(r.affectedRows, 2u) << qPrintable(t.set);
        EXPECT_EQ(shownMessages(), t.said) << qPrintable(t.set);
        EXPECT_EQ(stored(second, t.column), t.stored) << qPrintable(t.set);
    }

    // Inside a transaction the word waits for its end: said once at the
    // commit, however many statements cut the column, and never when the
    // transaction is undone and nothing of it was written.
    const QString cut = QStringLiteral("update hardening_typed.t set nome = ") + c.quote(tooLong) + both;
    for (const char* end : {"commit", "rollback"}) {
        ui::MessageBoxScript::clear();
        ASSERT_TRUE(c.execute(QStringLiteral("update hardening_typed.t set nome = 'antes'") + both).ok);
        ASSERT_TRUE(c.execute(QStringLiteral("begin")).ok);
        ASSERT_TRUE(c.execute(cut).ok);
        ASSERT_TRUE(c.execute(cut).ok);
        EXPECT_TRUE(shownMessages().isEmpty()) << end;
        ASSERT_TRUE(c.execute(QString::fromLatin1(end)).ok);
        const bool committed = qstrcmp(end, "commit") == 0;
        EXPECT_EQ(shownMessages(), committed ? QStringList{change(1265, "nome", "")} : QStringList()) << end;
        EXPECT_EQ(stored(first, QStringLiteral("nome")), committed ? tooLong.left(NameWidth) : QStringLiteral("antes"));
    }

    EXPECT_NE(change(1265, "nome", ""), change(1366, "nome", "Incorrect string value"));
    EXPECT_TRUE(change(1265, "nome", "").contains(QLatin1String("NOME")));
}
