// The balance of the bank and cash accounts over a period: the period panel
// of the lookup-table screen, the computation into the scratch table `saldo`
// (one row per account and a total row) and the read-only result grid.
#include "data/genericodb.h"
#include "data/ledger.h"
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <memory>
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// The name stored in the total row. The result grid orders by clienteconta, so the leading ZZ puts
// this row behind names that begin with an earlier letter.
const QString kTotalRow = QStringLiteral("ZZ ( Total ) ZZ");

// One summing step: the kinds and dates of the ledger rows, the amount
// summed, the column of `saldo` and how a found row takes the sum.
enum class Apply { Set, Add };
// ProcessaSaldoNovo turns one entry into one grouped query over recpag, then writes the sums into
// `saldo`. The texts go into the SQL as they stand, so the amount must name a column of recpag and
// the target a column of `saldo`.
struct BalanceStep {
    const char* where;  // %1 = start, %2 = end
    const char* amount; // valorreal or valorprevisto
    const char* column;
    // The summed amount is multiplied by this before it is stored, so exits of 150 become -150 and
    // the later balances are plain additions.
    int sign;           // exits are held as negative amounts
    // Matters when the account already has a row: Set replaces the column, Add builds on what it
    // holds. A missing row is inserted with the value in either case.
    Apply apply;
};

// The first two steps look at the period alone, the others at everything up to the end date, so %1
// does not occur in them. The last two share the column saldonaoconciliado and must both add:
// expected entries of 300 and expected exits of 120 leave 300 + (-120) = 180, where a Set would
// keep just the later figure.
const BalanceStep kSteps[] = {
    {"tipo in ('2','4') and datapagamento>=%1 and datapagamento<=%2", "valorreal", "entrada", 1, Apply::Set},
    {"tipo in ('1','3','5','6') and datapagamento>=%1 and datapagamento<=%2", "valorreal", "saida", -1, Apply::Set},
    {"tipo in ('1','3','5','6') and datapagamento<=%2 and conciliado='SIM'", "valorreal", "saidaconciliada", -1, Apply::Add},
    {"tipo in ('2','4') and datapagamento<=%2 and conciliado='SIM'", "valorreal", "entradaconciliada", 1, Apply::Add},
    {"tipo in ('1','3','5','6') and datapagamento<=%2", "valorreal", "saidanaoconciliada", -1, Apply::Add},
    {"tipo in ('2','4') and datapagamento<=%2", "valorreal", "entradanaoconciliada", 1, Apply::Add},
    {"tipo='2' and conciliado='NÃO' and datavencimento<=%2", "valorprevisto", "saldonaoconciliado", 1, Apply::Add},
    {"tipo in ('1','5') and conciliado='NÃO' and datavencimento<=%2", "valorprevisto", "saldonaoconciliado", -1, Apply::Add},
};

// The day, month and year read at their places of a "dd/mm/yyyy" text form a date.
bool periodDateValid(const QString& text)
{
    const int day = int(shell::ParseIntegerText(text.mid(0, 2)));
    const int month = int(shell::ParseIntegerText(text.mid(3, 2)));
    const int year = int(shell::ParseIntegerText(text.mid(6, 4)));
    // The calendar decides, not the shape of the text: "31/02/2024" is read as day 31, month 2,
    // year 2024 and is refused because February has no such day.
    return QDate::isValid(year, month, day);
}

} // namespace

// Runs once, on the first call of DadosEntradaSaldo, and leaves the panel hidden. Later openings
// reuse the same widgets and reset their contents there.
void TTabelasAdmin::buildBalancePanel()
{
    PNSaldo = new QWidget(this);
    PNSaldo->setObjectName(QStringLiteral("PNSaldo"));
    PNSaldo->setAutoFillBackground(true);
    auto* l = new QGridLayout(PNSaldo);
    auto* periodo = new QGroupBox(QStringLiteral(" Período "), PNSaldo);
    periodo->setObjectName(QStringLiteral("PeriodoSaldo"));
    auto* pg = new QGridLayout(periodo);
    // A date takes two grid columns, the edit and its calendar button, with the label spanning
    // both. The calls therefore pass columns 0 and 2; a third date would start at 4.
    const auto dateField = [&](const char* name, const char* label, int column) {
        auto* lb = new QLabel(QString::fromUtf8(label), periodo);
        const shell::DateField date = shell::dateField(hub_, this, periodo, QLatin1String(name), QStringLiteral("99/99/9999;_"));
        QLineEdit* ed = date.edit;
        QToolButton* calendar = date.calendar;
        ed->setFixedWidth(90);
        pg->addWidget(lb, 0, column, 1, 2);
        pg->addWidget(ed, 1, column);
        pg->addWidget(calendar, 1, column + 1);
        return ed;
    };
    InicioSaldo = dateField("InicioSaldo", "Início", 0);
    FimSaldo = dateField("FimSaldo", "Fim", 2);
    l->addWidget(periodo, 0, 0, 1, 3);

    l->addWidget(new QLabel(QStringLiteral("Conta Corrente Específica"), PNSaldo), 1, 0, 1, 3);
    DblConta = new QComboBox(PNSaldo);
    DblConta->setObjectName(QStringLiteral("DblConta"));
    DblConta->setEditable(true);
    // Typed text stays as the current text without becoming a list entry, and SigaSaldoClick hands
    // over exactly that text.
    DblConta->setInsertPolicy(QComboBox::NoInsert);
    l->addWidget(DblConta, 2, 0, 1, 2);
    Del = shell::glyphButton(hub_, PNSaldo, QStringLiteral("Del"), QString(), QStringLiteral("del.bmp"));
    Del->setToolTip(QStringLiteral("Click no Campo e Tecle DEL"));
    l->addWidget(Del, 2, 2);
    CkInvestimento = new QCheckBox(QStringLiteral("Conta Investimento"), PNSaldo);
    CkInvestimento->setObjectName(QStringLiteral("CkInvestimento"));
    CkContaZerada = new QCheckBox(QStringLiteral("Contas  Zeradas"), PNSaldo);
    CkContaZerada->setObjectName(QStringLiteral("CkContaZerada"));
    l->addWidget(CkInvestimento, 3, 0);
    l->addWidget(CkContaZerada, 3, 1, 1, 2);
    Etapa = new QProgressBar(PNSaldo);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Etapa->setRange(0, 15);
    Etapa->setValue(0);
    l->addWidget(Etapa, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    SigaSaldo = shell::glyphButton(hub_, PNSaldo, QStringLiteral("SigaSaldo"), QStringLiteral("&Siga"), QStringLiteral("siga.bmp"));
    SigaSaldo->setToolTip(QStringLiteral("Executar"));
    SaidaSaldo = shell::glyphButton(hub_, PNSaldo, QStringLiteral("SaidaSaldo"), QStringLiteral("Esc"), QStringLiteral("saida.bmp"));
    SaidaSaldo->setToolTip(QStringLiteral("Saída "));
    for (QToolButton* b : {SigaSaldo, SaidaSaldo}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    l->addLayout(buttons, 5, 0, 1, 3);
    connect(SigaSaldo, &QToolButton::clicked, this, ui::guarded([this] { SigaSaldoClick(); }));
    connect(SaidaSaldo, &QToolButton::clicked, this, ui::guarded([this] { Saida(); }));
    setTabOrder(InicioSaldo, FimSaldo);
    setTabOrder(FimSaldo, DblConta);
    PNSaldo->adjustSize();
    // The size is fixed after the layout is filled, because DadosEntradaSaldo takes the size of
    // the window from the panel. The width does not go below 330 pixels.
    PNSaldo->setFixedSize(std::max(PNSaldo->sizeHint().width(), 330), PNSaldo->sizeHint().height());
    PNSaldo->hide();
}

bool TTabelasAdmin::balanceResultShown() const
{
    // The table name is "Saldo" both while the period is being asked for and while the result is
    // shown, so the hidden panel tells the two apart. isHidden() reports an explicit hide and not
    // a parent that is out of sight.
    return PNSaldo && PNSaldo->isHidden() && nomeTabela_ == QLatin1String("Saldo");
}

// Puts the screen into its period state: the grid parts are hidden, the window shrinks to the
// panel and the fields get their defaults. SigaSaldoClick leads on from here to the computation
// and EditarSaldo to the result.
void TTabelasAdmin::DadosEntradaSaldo()
{
    if (!PNSaldo)
        buildBalancePanel();
    // 1.
    Geral();
    nomeTabela_ = QStringLiteral("Saldo");
    campoOrdem_ = QStringLiteral("clienteconta");
    // 2.
    const bool investments = hub_.rights().UserHasRight(QStringLiteral("cpracessoinvestimento"));
    CkInvestimento->setChecked(false);
    CkInvestimento->setEnabled(investments);
    // 3.
    setWindowTitle(QStringLiteral("Saldo de Conta Bancária"));
    Botoes->hide();
    Principal->hide();
    Status->hide();
    PnFiltroBordero->hide();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int altura = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::Altura)));
    // The minimum size has to go first, or the window could not shrink to the small panel.
    setMinimumSize(0, 0);
    resize(PNSaldo->width(), PNSaldo->height() + 27);
    // Centred across the screen, and down the screen in the part below the top `altura` pixels.
    // With a screen 1080 high, altura 100 and a panel of 280, the top is (1080 - 100 - 280) / 2 +
    // 100 = 450.
    move(screen.left() + (screen.width() - width()) / 2,
         screen.top() + (screen.height() - altura - PNSaldo->height()) / 2 + altura);
    // 4. The working month up to the working date.
    QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    // A working date that cannot be read from the settings falls back to the date of the computer.
    if (!today.isValid())
        today = QDate::currentDate();
    // A working date of 17/05/2024 gives the period 01/05/2024 to 17/05/2024.
    InicioSaldo->setText(QStringLiteral("01/") + today.toString(QStringLiteral("MM/yyyy")));
    FimSaldo->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
    // 5.
    hub_.lists().FillComboFromTable(DblConta, hub_.ZivaraRede, QStringLiteral("conta"), QStringLiteral("clienteconta"),
                                    investments ? QString() : QStringLiteral("where tipo<>'I' and tipo<>'S'"), QString(), true, true);
    // Selects the blank first entry, so the computation covers all accounts unless the user picks
    // one.
    DblConta->setCurrentIndex(0);
    Etapa->setValue(0);
    // 6.
    PNSaldo->move(0, 0);
    PNSaldo->show();
    PNSaldo->raise();
    if (!isVisible())
        show();
    shell::DatasetLists::FocusControlSafely(InicioSaldo);
}

void TTabelasAdmin::SigaSaldoClick()
{
    shell::ValidateDateText(InicioSaldo->text(), QStringLiteral("a data Início"), InicioSaldo);
    shell::ValidateDateText(FimSaldo->text(), QStringLiteral("a data Fim"), FimSaldo);
    const struct {
        QLineEdit* field;
        const char* message;
    } dates[] = {{InicioSaldo, "A data Início do Saldo Está incorreta !!!"}, {FimSaldo, "A data Fim do Saldo Está incorreta !!!"}};
    // The fields are checked in screen order, so with two wrong dates the start is reported first
    // and gets the focus. The computation below relies on both having passed.
    for (const auto& d : dates)
        if (!periodDateValid(d.field->text())) {
            ui::ShowMessageBox(QString::fromUtf8(d.message), QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, ui::clRed);
            shell::DatasetLists::FocusControlSafely(d.field);
            ui::quietAbort();
        }
    ProcessaSaldoNovo(DblConta->currentText());
}

// The ledger rows and `saldo` are reached through different connections, ZivaraRede and Tmp, so
// the sums cannot be copied by one SQL statement. They are grouped into a work table, read back
// and written to `saldo` row by row. Balances, limits, removals and the total row follow in that
// order, since each builds on the columns or rows left by the one before.
void TTabelasAdmin::ProcessaSaldoNovo(const QString& accountText)
{
    // A blank account (the list's first entry) means every account.
    const QString account = accountText.trimmed().isEmpty() ? QString() : accountText;
    // Begins with " and " because it is appended to the conditions of a step. The name may have
    // been typed by hand, so it goes through db::quote.
    const QString accountWhere = account.isEmpty() ? QString() : QStringLiteral(" and clienteconta=") + db::quote(account);
    Etapa->setRange(0, 15);
    Etapa->setValue(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one set above needs exactly one restore. The destructor
    // gives it on the early returns of a failed step as well as at the normal end.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;

    // The per-step table lives on the network database under a name of this
    // workstation; it is dropped whichever way the computation ends.
    const QString temp = hub_.sql().NewTempTableName();
    // Called before each step and again at the end; "if exists" lets it run when there is no table
    // to drop.
    const auto dropTemp = [this, temp] { hub_.sql().ExecNetworkSqlQuietly(QStringLiteral("drop table if exists ") + temp); };
    struct DropAtEnd {
        std::function<void()> drop;
        ~DropAtEnd() { if (drop) drop(); }
        // Clearing the function after the call keeps the destructor from dropping a second time.
        void now() { if (drop) drop(); drop = nullptr; }
    } dropAtEnd{dropTemp};

    {
        // The scratch table is built when this workstation has none yet.
        db::Query probe;
        hub_.sql().OpenQueryRetrying(probe, hub_.Tmp, QStringLiteral("select * from saldo limit 0"), false);
    }
    // The archive opens the rows.
    data::moduleOf(hub_).CalculaSaldoHistorico(account, QString());
    Etapa->setValue(Etapa->value() + 1);

    // The step conditions have no quotes around %1 and %2, so the text from FormatSqlDate must
    // already be a complete SQL literal.
    const QString start = shell::FormatSqlDate(InicioSaldo->text());
    const QString end = shell::FormatSqlDate(FimSaldo->text());
    for (const BalanceStep& step : kSteps) {
        // The steps share one table name, so the table of the previous step has to go before
        // "create table" can succeed.
        dropTemp();
        const QString amount = QLatin1String(step.amount);
        const QString column = QLatin1String(step.column);
        // A step that cannot be summed stops the computation: a balance
        // without its entries or exits would read as a true one.
        const auto stepFailed = [&](const QString& table, const QString& error) {
            // Both callers return straight after this. The guards above then restore the cursor
            // and drop the work table, and EditarSaldo is not reached, so the period panel stays
            // open for another try.
            Etapa->setValue(0);
            ui::ShowMessageBox(QStringLiteral("O Saldo não foi calculado, a etapa (") + column + QStringLiteral(") falhou: ")
                                   + shell::TableUnread(table, error, false) + QStringLiteral(" !!!"),
                               QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, ui::clRed);
            shell::DatasetLists::FocusControlSafely(InicioSaldo);
        };
        db::Query sums(&hub_.ZivaraRede);
        // Yields one row per account, the name in field 0 and the sum in field 1. The loop below
        // reads them by position, so the order of the select list matters.
        if (!sums.exec(QStringLiteral("create table ") + temp + QStringLiteral(" ENGINE=MyISAM select clienteconta, SUM(")
                       + amount + QStringLiteral(") as ") + amount + QStringLiteral(" from recpag where ")
                       + QString::fromUtf8(step.where).replace(QLatin1String("%1"), start).replace(QLatin1String("%2"), end)
                       + QStringLiteral(" and ") + data::ledger::notDistributedSql() + accountWhere
                       + QStringLiteral(" group by clienteconta"))) {
            stepFailed(QStringLiteral("recpag"), sums.lastErrorText());
            return;
        }
        sums.close();
        if (!sums.open(QStringLiteral("select * from ") + temp)) {
            stepFailed(temp, sums.lastErrorText());
            return;
        }
        for (sums.first(); !sums.eof(); sums.next()) {
            const QString name = sums.field(0).asString();
            const QString value = db::sqlNumber(step.sign * sums.field(1).asFloat(), 2);
            // An inserted row carries the account and this step's column alone. Columns not yet
            // written may be NULL, and in SQL NULL plus a number is NULL, hence the coalesce in
            // the updates that add to them.
            db::Query found(&hub_.Tmp);
            const bool exists = found.open(QStringLiteral("select recno from saldo where clienteconta=") + db::quote(name)
                                           + QStringLiteral(" limit 0,1"))
                && !found.isEmpty();
            if (!exists)
                hub_.sql().ExecTmpSql(QStringLiteral("insert into saldo (clienteconta,") + column + QStringLiteral(") VALUES (")
                                      + db::quote(name) + QLatin1Char(',') + value + QLatin1Char(')'));
            else if (step.apply == Apply::Set)
                hub_.sql().ExecTmpSql(QStringLiteral("update saldo set ") + column + QLatin1Char('=') + value
                                      + QStringLiteral(" where clienteconta=") + db::quote(name));
            else
                hub_.sql().ExecTmpSql(QStringLiteral("update saldo set ") + column + QStringLiteral("=coalesce(") + column
                                      + QStringLiteral(",0)+(") + value + QStringLiteral(") where clienteconta=") + db::quote(name));
        }
        Etapa->setValue(Etapa->value() + 1);
    }

    // The balances of each row, its limit, and the investment accounts.
    hub_.sql().ExecTmpSql(QStringLiteral(
              "update saldo set saldo=coalesce(entradaconciliada,0)+coalesce(saidaconciliada,0), "
              "saldorealizado=coalesce(entradanaoconciliada,0)+coalesce(saidanaoconciliada,0)"));
    // Needs saldorealizado from the statement before, so the two cannot change places. Open
    // expected amounts of 180 and a realised balance of 500 give 680. The column is added to
    // itself, so running this twice would count the realised balance twice.
    hub_.sql().ExecTmpSql(QStringLiteral("update saldo set saldonaoconciliado=coalesce(saldonaoconciliado,0)+saldorealizado"));
    {
        db::Query rows(&hub_.Tmp);
        // The names are collected first, because the loop that follows deletes and updates rows of
        // the table being read.
        QStringList names;
        if (rows.open(QStringLiteral("select clienteconta from saldo order by clienteconta")))
            for (rows.first(); !rows.eof(); rows.next())
                names << rows.field(0).asString();
        for (const QString& name : names) {
            db::Query conta(&hub_.ZivaraRede);
            // An account that is not found in `conta` keeps its row and counts with a limit of 0.
            double limit = 0;
            if (conta.open(QStringLiteral("select limite,tipo from conta where clienteconta=") + db::quote(name)
                           + QStringLiteral(" limit 0,1"))
                && !conta.isEmpty()) {
                const QString kind = conta.field(1).asString().trimmed().toUpper();
                // The kind is trimmed and put in upper case first, so " i" counts as I. These are
                // the kinds the account list leaves out for users without the investment right.
                if ((kind == QLatin1String("I") || kind == QLatin1String("S")) && !CkInvestimento->isChecked()) {
                    hub_.sql().ExecTmpSql(QStringLiteral("delete from saldo where clienteconta=") + db::quote(name));
                    continue;
                }
                limit = conta.field(0).asFloat();
            }
            // With saldo 500, saldonaoconciliado 680 and a limit of 1000 the two columns become
            // 1500 and 1680. The brackets keep the SQL valid for a negative limit.
            hub_.sql().ExecTmpSql(QStringLiteral("update saldo set saldorealcomlimite=saldo+(") + db::sqlNumber(limit, 2)
                                  + QStringLiteral("), saldofuturocomlimite=saldonaoconciliado+(") + db::sqlNumber(limit, 2)
                                  + QStringLiteral(") where clienteconta=") + db::quote(name));
        }
    }
    Etapa->setValue(Etapa->value() + 1);

    dropAtEnd.now();
    // Rows of the ledger's "no account" name leave here, before the totals are taken, so their
    // amounts are not part of the total row.
    hub_.sql().ExecTmpSql(QStringLiteral("delete from saldo where clienteconta=") + db::quote(data::ledger::NoAccount));
    // The test is on the future balance with the limit included: an account with a balance of 0
    // and a limit of 1000 has 1000 there and stays. Rows without an account name leave in the same
    // statement.
    if (!CkContaZerada->isChecked())
        hub_.sql().ExecTmpSql(QStringLiteral("delete from saldo where saldofuturocomlimite=0 or saldofuturocomlimite is null "
                                             "or clienteconta=' ' or clienteconta is null"));

    // The total row over the rows that remain.
    const char* totals[] = {"entrada", "saida", "entradaconciliada", "saidaconciliada", "saldonaoconciliado",
                            "saldorealizado", "saldofuturocomlimite", "saldorealcomlimite", "saldo"};
    // Columns and values grow in step, so the n-th value belongs to the n-th column. The sums are
    // read before the total row is inserted, which keeps it from counting itself.
    QStringList columns{QStringLiteral("clienteconta")}, values{db::quote(kTotalRow)};
    for (const char* c : totals) {
        columns << QLatin1String(c);
        values << db::sqlNumber(hub_.sql().SumField(QStringLiteral("saldo"), QLatin1String(c), QString(), QStringLiteral("Tmp")), 2);
    }
    hub_.sql().ExecTmpSql(QStringLiteral("insert into saldo (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                          + values.join(QLatin1Char(',')) + QLatin1Char(')'));

    Etapa->setValue(0);
    EditarSaldo();
    Refresh->hide();
}

// Turns the window from the period panel to the result grid. Hiding the panel and setting the
// table name together make balanceResultShown() true.
void TTabelasAdmin::EditarSaldo()
{
    // 1.
    Geral();
    campoOrdem_ = QStringLiteral("clienteconta");
    // 2.
    Imprimir->setVisible(hub_.rights().UserHasRight(QStringLiteral("CprImprimirSaldo")));
    // The rows are computed figures, so the buttons that would change them are hidden or disabled
    // here, and the grid's own edit triggers are switched off at the end.
    for (QToolButton* b : {Excluir, Incluir, Gravar})
        b->hide();
    Alterar->setEnabled(false);
    if (PNSaldo)
        PNSaldo->hide();
    nomeTabela_ = QStringLiteral("Saldo");
    // 3.
    db::Query* saldo = tabela_->findDataset(QStringLiteral("Saldo"));
    if (!saldo)
        return;
    // The query reads `saldo` as the computation left it, total row included. The title below
    // takes its dates from the period fields, which keep their text while the panel is hidden.
    saldo->sql = QStringLiteral("select * from saldo order by clienteconta");
    Botoes->show();
    DefineTabela(*saldo,
                 QStringLiteral("Saldo de Conta Corrente (") + InicioSaldo->text() + QStringLiteral(" até ")
                     + FimSaldo->text() + QStringLiteral(") "),
                 QString());
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace lookup::internal
