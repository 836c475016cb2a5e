/*
 * Builds the surroundings in which the movement module runs without its real screen. The hub and
 * its tables are prepared once per suite; before each test the working tables are emptied, the
 * settings written again and a new module built over the recording screen. A test then opens a
 * header, and after it a line, and types into the datasets. The module reads its answers from the
 * screen's public fields, and its requests end up in the call list, the title and the status
 * texts. Message boxes are scripted, and a test that expects release dialogs creates the object
 * that answers them.
 */
#pragma once
// A hub on the test server with the movement data module and a screen
// stand-in that records what the module asks of the movement screen; the
// supervisor release dialogs are answered from a queue.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/passwords.h"
#include "stock/api/movement.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QFrame>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace movement_test {

using testing_support::lastMessage;
using testing_support::messages;
using testing_support::runs;

// Stands in for the movement screen. A test sets the public fields to decide what the module is
// told, and reads the others to see what it did; apart from lineWritten, which also runs the base
// version, the overrides only answer or record.
class RecordingScreen : public stock::MovementScreen {
public:
    stock::Kind shownKind = stock::Kind::Venda;
    // The defaults describe a screen where inserting and deleting are allowed and neither history
    // nor invoicing is shown, so a test changes only what it is about.
    bool include = true, includeOn = true, remove = true, history = false, invoicing = false, salePanel = true;
    // Columns hidden, as "dataset-pointer|FIELD".
    QSet<QString> hidden;
    QString title = QStringLiteral("Movimento (Qtde Itens=0)");
    // One text per status panel. setStatusText uses the panel number directly as the index, so it
    // has to be 0 to 3.
    QString status[4];
    QStringList calls;   // what the module asked: "cancel", "focus Items QTDE", "price chooser" ...
    // Returned by selectedColumn for whichever grid is asked about; the grids do not have separate
    // selections here.
    QString selected;

    stock::Kind kind() const override { return shownKind; }
    bool includeVisible() const override { return include; }
    bool includeEnabled() const override { return includeOn; }
    bool deleteEnabled() const override { return remove; }
    bool historyShown() const override { return history; }
    bool invoicingShown() const override { return invoicing; }
    bool salePanelShown() const override { return salePanel; }
    bool columnShown(const db::Query& d, const QString& field) const override
    {
        return !hidden.contains(key(d, field));
    }
    void hide(const db::Query& d, const QString& field) { hidden.insert(key(d, field)); }
    void focusGrid(Grid grid, const QString& field, bool takeFocus) override
    {
        // Indexed by the numeric value of Grid, so the names must stay in the order of that
        // enumeration.
        static const char* const names[] = {"Header", "Items", "Ledger"};
        // Builds one string per request. Index 1 with field "qtde" and takeFocus false gives
        // "focus Items QTDE (selected)"; with an empty field the name and its leading space are
        // left out.
        calls << QStringLiteral("focus ") + QLatin1String(names[int(grid)]) + (field.isEmpty() ? QString() : QLatin1Char(' ') + field.toUpper())
                     + (takeFocus ? QString() : QStringLiteral(" (selected)"));
    }
    QString selectedColumn(Grid) const override { return selected; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override { title = text; }
    void setStatusText(int panel, const QString& text) override { status[panel] = text; }
    void CancelarClick() override { calls << QStringLiteral("cancel"); }
    void AtalhoDawn(Grid, int key) override { calls << QStringLiteral("key ") + QString::number(key); }
    void EscolherPreco() override { calls << QStringLiteral("price chooser"); }
    void MontaDetalhe() override { calls << QStringLiteral("item list"); }
    void lineWritten(const stock::LineFollowUps& followUps) override
    {
        // Recorded before the base version runs, so this entry comes ahead of any that the base
        // version adds through the other overrides.
        if (followUps.batchPanel)
            calls << QStringLiteral("batch panel");
        stock::MovementScreen::lineWritten(followUps);
    }
    void detachLedgerGrid() override { calls << QStringLiteral("ledger detached"); }
    void ledgerOpened() override { calls << QStringLiteral("ledger opened"); }
    QString ledgerOrderField() const override { return ledgerOrder; }
    bool itemGridShown() const override { return itemGrid; }
    QString ledgerOrder;
    bool itemGrid = true;
    QWidget* amountEdit(const QString&) override { return nullptr; }
    bool converting = false;
    double conversionTotal = 0;
    bool conversionShown() const override { return converting; }
    double totalConversao() const override { return conversionTotal; }

private:
    static QString key(const db::Query& d, const QString& field)
    {
        // The dataset's address is part of the key, so hiding EMPRESA in one dataset leaves it
        // shown in another. Upper-casing the field makes "empresa" and "EMPRESA" the same column.
        return QString::number(quintptr(&d)) + QLatin1Char('|') + field.toUpper();
    }
};

// Answers the supervisor release dialogs in order: true releases with the
// supervisor's password, false leaves the dialog with Esc (so does a dialog
// with no answer queued). Counts the dialogs shown.
class Releases : public QObject {
public:
    // A filter on the application sees the events of its objects, so dialogs the module opens by
    // itself are caught without a pointer to them. The QApplication must exist before this object
    // does.
    Releases() { qApp->installEventFilter(this); }
    // Ends the answering with this object's scope; dialogs shown later are no longer touched.
    ~Releases() override { qApp->removeEventFilter(this); }
    // Adds to the end, so answers from several calls are used up in the order they were queued.
    void queue(std::initializer_list<bool> list) { answers.insert(answers.end(), list); }
    // Counts dialogs without a queued answer too, which lets a test tell that one was shown
    // unexpectedly.
    int asked = 0;
    std::deque<bool> answers;
    // Run once when the next dialog shows: what another workstation does
    // while this one waits on the release.
    std::function<void()> meanwhile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        // Other widgets are shown as well; the cast gives null for them and their events pass
        // through uncounted.
        auto* d = qobject_cast<shell::TLiberaSenha*>(watched);
        if (!d)
            return false;
        ++asked;
        // The callback is taken out of the member before it runs, so a further dialog, even one
        // opened by the callback itself, does not run it again.
        if (meanwhile)
            std::exchange(meanwhile, {})();
        // Read before the pop and copied into the timer's lambda, so each dialog keeps its own
        // answer. An empty queue gives false, which means the dialog is refused.
        const bool grant = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        // Answered once the dialog's own loop runs.
        QTimer::singleShot(0, d, [d, grant] {
            ui::runGuarded([&] {
                if (grant) {
                    // The name and password must match the supervisor row written in
                    // SetUpTestSuite.
                    d->ApelidoAutorizacaoSenha->setCurrentText(QStringLiteral("CHEFE"));
                    d->SenhaAutorizacaoSenha->setText(QStringLiteral("4321"));
                    // The reason panel is not always shown. When it is, the text is filled in and
                    // Return goes to the memo, otherwise to the password field.
                    const bool reason = d->PnMotivoLiberacao->isVisible();
                    if (reason)
                        d->MemoLiberacao->setPlainText(QStringLiteral("cliente antigo"));
                    QWidget* last = reason ? static_cast<QWidget*>(d->MemoLiberacao) : d->SenhaAutorizacaoSenha;
                    QTest::keyClick(last, Qt::Key_Return);
                }
            });
            // Covers a refusal as well as a release that did not close the dialog. Without it the
            // dialog's loop would keep running and the test would hang.
            if (d->isVisible())
                d->reject();
        });
        // The event is only observed, so the dialog still receives its own show event.
        return false;
    }
};

// Base of the movement tests. Googletest creates a new object for each test, so view starts from
// its defaults, while the hub and the tables are shared by the suite.
class MovementTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("mov"));
        for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "cliente", "clipot", "fornec", "vendedor", "revenda",
                              "estoque", "kit", "dolar", "seriecp", "serie", "vendedorcom", "estado", "tributo", "natureza",
                              "senhagr", "kitprima", "unidade", "validade"})
            ensure(QLatin1String(t));
        exec(QStringLiteral("delete from senhagr"));
        // Only the hash of the password is stored. The row is written once, so SetUp leaves
        // senhagr out of the tables it empties.
        exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values ('CHEFE','SUPERVISOR',")
             + db::quote(shell::HashPassword(QStringLiteral("4321"))) + QStringLiteral(",'','')"));
    }

    void SetUp() override
    {
        // Rows outlive the test that wrote them, so they are cleared at the start; a test that
        // broke off halfway cannot disturb the next.
        for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "cliente", "clipot", "fornec", "vendedor", "revenda",
                              "estoque", "kit", "dolar", "seriecp", "serie", "vendedorcom", "tributo", "natureza", "estado",
                              "unidade", "validade"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The companies the user sees.
        {
            db::Query seen;
            hub().sql().OpenQueryRetrying(seen, hub().Tmp, QStringLiteral("select * from empresav limit 0"), false);
            hub().Tmp.execute(QStringLiteral("delete from empresav"));
            hub().Tmp.execute(QStringLiteral("insert into empresav (descricao) values ('LOJA'),('FILIAL')"));
        }
        // The product unit and a box of twelve.
        exec(QStringLiteral("insert into unidade (descricao,unidade,relacao) values ('UN','UN',1),('CX','UN',12)"));
        // Replaces the whole list, so flags added by an earlier test are gone and exactly these
        // three are on.
        hub().ListaConfigRede = {QStringLiteral("clientevendaobrigacadastro"), QStringLiteral("converterdolar"),
                                 QStringLiteral("movimentoitemjalancado")};
        hub().ListaDireitos.clear();
        // Written again before each test because the hub is shared: a value changed by one test,
        // such as MultiEmpresa, would otherwise carry over.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ApelidoUsuario", "JOAO"}, {"EmpresaPadrao", "LOJA"}, {"Decimais", "2"}, {"DiasAtrasoBloqueio", "0"},
                 {"DescontoMaximo", "0"}, {"DescartarDigitos", "0"}, {"VendaClientePadrao", ""}, {"VendaMemo", ""},
                 {"ServicoMemo", ""}, {"OrcamentoMemo", ""}, {"PrePedidoMemo", ""}, {"PedidoMemo", ""}, {"VendaVendedor", ""},
                 {"CompraVendedor", ""}, {"ClienteLiberado", "F"}, {"PrecoCliente", ""}, {"MultiEmpresa", "N"},
                 {"EstadoEmpresa", "SAO PAULO"}, {"IssPadrao", "0"}})
            hub().setSetting(QLatin1String(name), QString::fromUtf8(value));
        ui::MessageBoxScript::setActive(true);
        // Drops messages and answers left from the previous test.
        ui::MessageBoxScript::clear();
        // Comes last, so the module is built with tables, settings and message script already in
        // place. It works on view, which has to outlive it.
        module = std::make_unique<stock::TEstoqueArq>(hub(), view);
    }
    void TearDown() override { module.reset(); }

    static void ensure(const QString& table)
    {
        db::Query q;
        // Limit 0 reads no rows; what matters is that the table can be opened. A failure names the
        // table.
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false))
            << qPrintable(table);
    }
    static void exec(const QString& sql)
    {
        // A failing statement marks the test as failed and prints the SQL with the server's error,
        // but returns only from this helper: the caller goes on.
        ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << qPrintable(sql + QLatin1Char(' ') + hub().ZivaraRede.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return QStringLiteral("<none>");
        return q.field(0).asString();
    }
    static void answer(std::initializer_list<const char*> answers)
    {
        for (const char* a : answers)
            ui::MessageBoxScript::queue(QLatin1String(a));
    }
    // The details of the audit rows whose operation begins with the text,
    // without their first line (version and machine).
    QStringList auditDetails(const QString& operation)
    {
        db::Query q(&hub().ZivaraRede);
        QStringList out;
        // The operation is matched as a prefix, and no order is asked for. A failed query returns
        // an empty list, just like no matching rows.
        if (!q.open(QStringLiteral("select detalhe from ") + hub().auditLog().auditTableName() + QStringLiteral(" where operacao like ")
                    + db::quote(operation + QLatin1Char('%'))))
            return out;
        // Keeps what follows the first line break: "a\nb\nc" gives "b\nc", and a detail of one
        // line gives an empty string.
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString().section(QLatin1Char('\n'), 1);
        return out;
    }

    db::Query& venda() { return module->Venda(); }
    db::Query& items() { return module->dataset(QStringLiteral("VendaDet")); }
    // Returns the field as text, so tests compare the shown form: a date typed as 05/03/2026 reads
    // 05/03/26.
    QString field(db::Query& d, const char* name) { return d.textOf(QLatin1String(name)); }

    // A new header of the kind, its defaults run; the number given.
    void newHeader(stock::Kind kind, const QString& number = QStringLiteral("VN1"))
    {
        // The kind and the active table are set before the append, so that handlers run by it
        // already find them.
        view.shownKind = kind;
        ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where 1=0")));
        module->state.TabelaAtiva = &venda();
        venda().append();
        // Set after the append, so it replaces whatever the defaults put there. newLine finds the
        // items by this number.
        venda().fieldByName(QStringLiteral("NUMERO")).setAsString(number);
    }
    // The header posted and a new item line appended to it.
    void newLine()
    {
        // Needs newHeader first. A header already posted is left alone, so further calls can add
        // more lines to the same movement.
        if (venda().state() != db::DatasetState::Browse)
            venda().post();
        db::Query& d = items();
        ASSERT_TRUE(d.open(QStringLiteral("select * from vendadet where numero=") + db::quote(field(venda(), "NUMERO"))));
        // Both pointers move to the items before the append. TabelaAtiva stays there, so a test
        // that goes back to the header has to set it again.
        module->state.DetalheAtual = &d;
        module->state.TabelaAtiva = &d;
        d.append();
    }
    // A product of the company LOJA: code, description, balance, price and
    // further "column=value" assignments (values already quoted).
    void product(const QString& code, double balance, double price, const QStringList& more = {})
    {
        // Columns and values are matched by position, so the two lists must stay the same length
        // and in the same order.
        QStringList columns{QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Empresa"), QStringLiteral("Saldo"),
                            QStringLiteral("PrecoVenda"), QStringLiteral("Ativo"), QStringLiteral("Unidade"),
                            QStringLiteral("CodigoFornecedor")};
        QStringList values{db::quote(code), db::quote(QStringLiteral("PRODUTO ") + code), QStringLiteral("'LOJA'"),
                           QString::number(balance), QString::number(price), QStringLiteral("'S'"), QStringLiteral("'UN'"),
                           db::quote(QStringLiteral("F") + code)};
        for (const QString& m : more) {
            const QString column = m.section(QLatin1Char('='), 0, 0);
            // A known column has its default replaced: "Saldo=5" finds position 3 and overwrites
            // the balance. The search is case-sensitive, so "saldo=5" would be added as a second
            // column and the insert would fail. Only the first equals sign separates, so the value
            // may contain others.
            const qsizetype at = columns.indexOf(column);
            if (at >= 0)
                values[at] = m.section(QLatin1Char('='), 1);
            else {
                columns << column;
                values << m.section(QLatin1Char('='), 1);
            }
        }
        exec(QStringLiteral("insert into estoque (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
             + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    void customer(const QString& name, const QString& more = QString())
    {
        // The extra text holds column names before the bar and quoted values after it.
        // "Estado|'SAO PAULO'" adds Estado to the columns and 'SAO PAULO' to the values; both
        // sides need the same number of entries.
        exec(QStringLiteral("insert into cliente (Fantasia,Nome,Empresa") + (more.isEmpty() ? QString() : QLatin1Char(',') + more.section(QLatin1Char('|'), 0, 0))
             + QStringLiteral(") values (") + db::quote(name) + QLatin1Char(',') + db::quote(name) + QStringLiteral(",'LOJA'")
             + (more.isEmpty() ? QString() : QLatin1Char(',') + more.section(QLatin1Char('|'), 1)) + QLatin1Char(')'));
    }

    // Declared before module because members are destroyed in reverse order, so the screen is
    // still there when the module goes.
    RecordingScreen view;
    std::unique_ptr<stock::TEstoqueArq> module;
};

} // namespace movement_test
