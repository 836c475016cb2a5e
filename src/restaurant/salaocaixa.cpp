// The front screen's till: the day's opening balance, a withdrawal and
// another receipt, each typed on its panel and written by the counter's till
// movement (the printer first, then the cash-book row); and the panel of the
// cash-movement report, its text shown and printed.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "pos/api/fieldpanel.h"
#include "pos/api/moneykeys.h"
#include "restaurant/salaocaixarelato.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/ruzavirdb.h"
#include "shell/components/registerframe.h"
#include "shell/hub/printers.h"
#include "shell/routines/rawlines.h"
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPlainTextEdit>
#include "pos/api/tillmovement.h"
#include "pos/api/tillreportpanel.h"
#include "pos/api/tillreportparts.h"
#include "platform/db/connection.h"
#include "platform/os/files.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

void TRestaurante::buildTillPanels()
{
    PnSaldo = shell::popupPanel(this, u"PnSaldo"_s);
    FormaInicial = ui::combo(PnSaldo, u"FormaInicial"_s);
    CaixaInicial = ui::edit(PnSaldo, u"CaixaInicial"_s, 120);
    const auto open = [this] { pos::confirmOpening(*this, openingPanel()); };
    const auto leave = [this] { SaidaClick(); };
    PnSaldo->setLayout(pos::fieldPanelForm(*PnSaldo, {.title = u"Saldo Inicial do Caixa"_s,
                                                      .rows = {{u"Forma de Pagamento"_s, FormaInicial}, {u"Valor R$"_s, CaixaInicial}},
                                                      .buttons = {{u"SigaSaldoInicial"_s, u"Enter"_s, {}, open, Qt::NoFocus},
                                                                  {u"SaldoSaida"_s, u"Esc"_s, {}, leave, Qt::NoFocus}}}));
    new pos::MoneyPanelKeys(this, {{FormaInicial, CaixaInicial}, open, leave});
    // The withdrawal and the entry as every counter's; their purpose is text, its "." stays.
    const auto money = [this, leave](pos::MoneyWay way, const QString& name, const QString& title) {
        return pos::layOutMoneyPanel(*shell::popupPanel(this, name), way,
                                     {.title = title, .confirm = [this, way] { moneyPanelEnter(way); }, .leave = leave, .textPurpose = true});
    };
    const pos::MoneyPanel out = money(pos::MoneyWay::Out, u"PnRetirada"_s, u"Retirada de dinheiro do Caixa"_s);
    const pos::MoneyPanel in = money(pos::MoneyWay::In, u"PnReceber"_s, u"Outros Recebimentos no Caixa"_s);
    std::tie(PnRetirada, ValorRetirada, FormaRetirada, FinalidadeRetirada) = std::tie(out.panel, out.value, out.form, out.purpose);
    std::tie(PnReceber, ValorReceber, FormaReceber, FinalidadeReceber) = std::tie(in.panel, in.value, in.form, in.purpose);
    buildReportPanels();
}

void TRestaurante::buildReportPanels()
{
    using namespace ui::layout;
    PnSangria = shell::popupPanel(this, u"PnSangria"_s);
    DataInicioSangria = ui::edit(PnSangria, u"DataInicioSangria"_s, 140);
    DataFimSangria = ui::edit(PnSangria, u"DataFimSangria"_s, 140);
    const QString today = shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    // The whole day: from its first minute to the end of its last.
    DataInicioSangria->setText(today + u" 00:00"_s);
    DataFimSangria->setText(today + u" 23:59"_s);
    // The calendar pictures: the day chosen keeps the time typed.
    QWidget* calendars[2];
    for (int i = 0; i < 2; ++i) {
        QLineEdit* edit = i == 0 ? DataInicioSangria : DataFimSangria;
        QToolButton* picture = shell::calendarButton(hub_, this, PnSangria, edit);
        auto time = std::make_shared<QString>();
        connect(picture, &QToolButton::pressed, this, [edit, time] { *time = edit->text().section(u' ', 1).trimmed(); });
        connect(picture, &QToolButton::clicked, this, [edit, time] {
            if (!time->isEmpty())
                edit->setText(edit->text().trimmed().section(u' ', 0, 0) + u" "_s + *time);
        });
        calendars[i] = picture;
    }
    CbCaixa = ui::combo(PnSangria, u"CbCaixa"_s);
    CbCaixa->addItem(QString());
    for (QChar letter : u"ABCD"_s)
        for (int n = 1; n <= 9; ++n)
            CbCaixa->addItem(QString(letter) + QString::number(n));
    CbOperador = ui::combo(PnSangria, u"CbOperador"_s);
    CbEmpresa = ui::combo(PnSangria, u"CbEmpresa"_s);
    pos::fillReportLists(hub_, *CbOperador, *CbEmpresa, true);
    CbTipo = new QListWidget(PnSangria);
    CbTipo->setObjectName(u"CbTipo"_s);
    for (const QString& kind : cashReport::kinds()) {
        auto* item = new QListWidgetItem(kind, CbTipo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    CbTipo->setMinimumSize(320, 16 * 18 + 8);
    QPushButton* perfil = ui::button(PnSangria, u"BtMeuPerfil"_s, u"Meu Perfil"_s, Qt::NoFocus);
    QPushButton* todas = ui::button(PnSangria, u"BtMarcarTodas"_s, u"Marcar Todas"_s, Qt::NoFocus);
    QPushButton* nenhuma = ui::button(PnSangria, u"BtDesmarcarTodas"_s, u"Desmarcar Todas"_s, Qt::NoFocus);
    const auto markAll = [this](Qt::CheckState state) {
        for (int i = 0; i < CbTipo->count(); ++i)
            CbTipo->item(i)->setCheckState(state);
    };
    PnMemoSangria = shell::popupPanel(this, u"PnMemoSangria"_s);
    // The report is the front screen's own; the panel is handled as every
    // counter's.
    tillReports_ = new pos::TillReportController(
        hub_, *this,
        {.window = this,
         .panel = PnSangria,
         .memoPanel = PnMemoSangria,
         // The operator, the company and the till of this workstation, the
         // profile's kinds ticked; the period as it was left.
         .reset =
             [this, markAll] {
                 PnUtil->hide();
                 pos::resetReportChoices(hub_, *CbOperador, *CbEmpresa);
                 CbCaixa->setCurrentIndex(CbCaixa->findText(cfg_.numeroCaixa));
                 markAll(Qt::Unchecked);
                 MeuPerfilClick();
             },
         .show = [this](QFrame& panel, QWidget& focus) { showCentred(&panel, &focus); },
         .focusBack = [this] { refocus(DbMesa); },
         // The date of each moment is checked; its time is read as typed.
         .timedDates = true,
         .run = [this] { RelImp(); }});
    const pos::ReportPanelButtons keys = pos::addReportButtons(*PnSangria, *tillReports_);
    Form{ui::label(PnSangria, {}, u"Relatório de Movimento de Caixa"_s), ui::label(PnSangria, {}), br,
         ui::label(PnSangria, {}, u" Início"_s), Row{DataInicioSangria, calendars[0]}, br, ui::label(PnSangria, {}, u"Fim"_s),
         Row{DataFimSangria, calendars[1]}, br,
         ui::label(PnSangria, {}, u" Caixa"_s), CbCaixa, br, ui::label(PnSangria, {}, u" Operador"_s), CbOperador, br,
         ui::label(PnSangria, {}, u"Empresa Específica"_s), CbEmpresa, br, ui::label(PnSangria, {}, u"Relatórios"_s), CbTipo, br,
         Row{perfil, todas, nenhuma, Stretch{}}, br, Row{keys.run, keys.leave, Stretch{}}}
        .attachTo(PnSangria);
    connect(perfil, &QPushButton::clicked, this, ui::guarded([this] { MeuPerfilClick(); }));
    connect(todas, &QPushButton::clicked, this, ui::guarded([markAll] { markAll(Qt::Checked); }));
    connect(nenhuma, &QPushButton::clicked, this, ui::guarded([markAll] { markAll(Qt::Unchecked); }));

    // The text is read, not edited; the report prints its own way.
    const pos::TillMemo memo = pos::addTillMemoPanel(*PnMemoSangria, *tillReports_,
                                                     {.print = u"BtRuzavirImprimirFechamentoCaixa"_s,
                                                      .leave = u"MemoSangriaSaida"_s,
                                                      .printCaption = u"Imprimir"_s,
                                                      .printed = [this] { BtRuzavirImprimirFechamentoCaixaClick(); },
                                                      .enterPrints = false});
    MemoSangria = memo.memo;
    MemoSangria->setReadOnly(true);
    MemoSangria->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoSangria->setMinimumSize(QFontMetrics(MemoSangria->font()).horizontalAdvance(QString(52, u'M')), 500);
    Column{ui::label(PnMemoSangria, {}, u" Relatório"_s), MemoSangria, Row{memo.print, memo.leave}}.attachTo(PnMemoSangria);
    // Enter from field to field, the company's and the kinds' run the
    // report; Esc leaves from any field.
    tillReports_->installKeys({DataInicioSangria, DataFimSangria, CbCaixa, CbOperador, CbEmpresa}, {CbTipo});
}

void TRestaurante::BtRelatoClick() { tillReports_->SangriaClick(); }

void TRestaurante::MeuPerfilClick()
{
    // The profile only ticks: a kind left out keeps its mark.
    const QStringList on = cashReport::profile(hub_);
    for (int i = 0; i < CbTipo->count(); ++i)
        if (on.contains(CbTipo->item(i)->text()))
            CbTipo->item(i)->setCheckState(Qt::Checked);
}

namespace {

// A page or a preview draws no printer command: the raw printer's control
// characters are left out of what is shown.
QStringList withoutPrinterCommands(QStringList lines)
{
    for (QString& line : lines)
        line.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return lines;
}

} // namespace

void TRestaurante::RelImp()
{
    CashReportRequest rq{.start = DataInicioSangria->text(),
                         .end = DataFimSangria->text(),
                         .till = CbCaixa->currentText().trimmed(),
                         .operador = CbOperador->currentText().trimmed(),
                         .empresa = CbEmpresa->currentText().trimmed(),
                         .company = company(),
                         .companyName = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa),
                         .clock = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay)};
    for (int i = 0; i < CbTipo->count(); ++i)
        if (CbTipo->item(i)->checkState() == Qt::Checked)
            rq.ticked.insert(CbTipo->item(i)->text());
    rq.signedForm = workstationText(hub_, shell::cfg::workstation::FormaPagamentoAssinatura).trimmed();
    const QStringList lines = cashMovementReport(hub_, rq);
    // The text stays in the program's folder until the next report.
    const QString path = hub_.inProgramFolder(u"txt/relg.txt"_s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    os::writeLines(path, lines);
    cashReportLines_ = lines;
    MemoSangria->setPlainText(withoutPrinterCommands(lines).join(u'\n'));
    PnSangria->hide();
    showCentred(PnMemoSangria, MemoSangria);
}

void TRestaurante::BtRuzavirImprimirFechamentoCaixaClick()
{
    const QStringList lines = cashReportLines_;
    // On the fiscal printer as every counter's till report, where this
    // workstation asks for it; the printer takes the text alone.
    if (db_.settings().precontaFiscal && pos::printFiscalTillReport(hub_, withoutPrinterCommands(lines))) {
        tillReports_->SangriaSaidaClick();
        return;
    }
    const QString printer = receiptPrinter(hub_);
    // The page printer takes the report, each line set in by three blanks.
    if (db_.settings().precontaPapel.trimmed() == u"Procomp"_s) {
        QStringList page;
        for (const QString& line : withoutPrinterCommands(lines))
            page << u"   "_s + line;
        printPageTicket(printer, page);
    } else
        printReceiptLines(hub_, printer, u"Relatório de Movimento de Caixa"_s, lines);
    refocus(tableField());
}

void TRestaurante::fillPaymentForms(const QList<QComboBox*>& boxes)
{
    // The payment forms of the workstation, cash always among them.
    QStringList forms;
    db::Query q(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select distinct Descricao from formapag order by Descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            forms << q.field(0).asString();
    if (!forms.contains(u"DINHEIRO"_s))
        forms.prepend(u"DINHEIRO"_s);
    for (QComboBox* c : boxes) {
        c->clear();
        c->addItems(forms);
    }
}

void TRestaurante::fillTillForms()
{
    // Tips go in and out with "PermitidoRepique".
    fillPaymentForms({FormaInicial, FormaRetirada, FormaReceber});
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::PermitidoRepique))
        for (QComboBox* c : {FormaRetirada, FormaReceber})
            c->addItem(specialCode::Tip);
    // Money into and out of the till is cash unless another form is chosen.
    for (QComboBox* c : {FormaInicial, FormaRetirada, FormaReceber})
        c->setCurrentIndex(c->findText(u"DINHEIRO"_s));
}

pos::TillDay TRestaurante::tillDay() const
{
    return {.till = cfg_.numeroCaixa,
            .operador = shell::currentNickname(),
            .operatorLabel = NomeUsuario->text().trimmed(),
            .day = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)),
            .clock = HoraNow->text(),
            .skipBalanceCheck = true};
}

pos::MoneyPanel TRestaurante::moneyPanel(pos::MoneyWay way) const
{
    if (way == pos::MoneyWay::Out)
        return {way, PnRetirada, ValorRetirada, FormaRetirada, FinalidadeRetirada};
    return {way, PnReceber, ValorReceber, FormaReceber, FinalidadeReceber};
}

void TRestaurante::beforeMoneyPanel()
{
    BtRetirada->setEnabled(false);
    BtRecebimento->setEnabled(false);
    PnUtil->hide();
    fillTillForms();
}

void TRestaurante::leaveMoneyPanel(QFrame& panel)
{
    panel.hide();
    refocus(tableField());
}

void TRestaurante::moneyPanelEnter(pos::MoneyWay way)
{
    // Without a fiscal printer the withdrawal prints its receipt on the roll.
    pos::confirmMoneyPanel(*this, moneyPanel(way), {.receiptWithoutPrinter = true});
}

pos::OpeningPanel TRestaurante::openingPanel()
{
    return {.panel = PnSaldo, .value = CaixaInicial, .form = FormaInicial, .declinedInForm = true};
}

} // namespace restaurant::internal
