#include "finance/ledger/receipts.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/fatura.h"
#include "printing/api/preview.h"
#include "printing/api/recibo.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

DebtCharges receiptCharges(const ReceiptRow& row, bool grossed, const QDate& day, double multa, double juros)
{
    Debt d;
    d.datavencimento = row.vencimento;
    d.valorprevisto = grossed ? row.base : row.valorPrevisto;
    d.projectedFrom = grossed ? row.ownBase : row.own;
    return debtCharges(d, day, {multa, juros, 0});
}

bool receiptToSupplier(const QString& tipo)
{
    const QString t = tipo.trimmed();
    return t == ledger::Payable || t == ledger::Paid || t == ledger::CommissionOwed || t == ledger::CommissionPaid;
}

std::vector<ReceiptRow> readReceiptRows(shell::HubContext& hub, const QStringList& recnos)
{
    std::vector<ReceiptRow> rows;
    for (const QString& recno : recnos) {
        db::Query q(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                         u"select recno,tipo,valorreal,valorprevisto,nf,formapagamento,datavencimento,"
                                         "datapagamento,documento,numerodocumento,historico,empresa,cliente from recpag "
                                         "where recno="_s + db::quote(recno),
                                         false)
            || q.isEmpty())
            continue;  // a mark whose row is gone
        ReceiptRow r;
        const auto t = [&q](const char16_t* f) { return q.textOf(QString::fromUtf16(f)); };
        r.recno = t(u"recno");
        r.tipo = t(u"tipo").trimmed();
        r.nf = t(u"nf");
        r.formaPagamento = t(u"formapagamento");
        r.documento = t(u"documento");
        r.numeroDocumento = t(u"numerodocumento");
        r.historico = t(u"historico");
        r.empresa = t(u"empresa");
        r.cliente = t(u"cliente");
        r.vencimento = q.fieldByName(u"datavencimento"_s).asDate();
        r.pagamento = q.fieldByName(u"datapagamento"_s).asDate();
        r.valorPrevisto = q.numberOf(u"valorprevisto"_s);
        r.valorReal = q.numberOf(u"valorreal"_s);
        r.base = hub.prices().AddAdministrationFee(r.formaPagamento, u"rede"_s, r.valorPrevisto);
        r.own = projectedOwn(r.historico, r.valorPrevisto);
        if (r.own)
            r.ownBase = hub.prices().AddAdministrationFee(r.formaPagamento, u"rede"_s, *r.own);
        rows.push_back(r);
    }
    return rows;
}

bool settleReceiptRows(shell::HubContext& hub, const std::vector<ReceiptRow>& rows, const QDate& day, double multa,
                       double juros, const QString& cheque, bool settle, QString* error, std::optional<double> received)
{
    const QString nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    const QString now = db::sqlDateTime(QDateTime::currentDateTime());
    QStringList changes, recnos, audits;
    for (const ReceiptRow& r : rows) {
        if (r.pagamento.isValid())
            continue;  // paid before: left as it is
        QString set = u"NumeroDocumento="_s + db::quote(cheque);
        if (settle) {
            const double paid = shell::RoundHalfAwayFromZero(
                received && rows.size() == 1 ? *received : receiptCharges(r, false, day, multa, juros).total, 2);
            // Settled by the receipt: a receivable, a quote's row or lost funds is received.
            set += u",Tipo="_s + db::quote(ledger::Received) + u",DataPagamento="_s + db::sqlDate(day)
                   + u",ValorReal="_s + shell::FormatSqlFloat(paid) + u",operador="_s + db::quote(nickname)
                   + u",DataHoraAtualizado="_s + now;
            audits << u"Baixa via Recibo, Registro="_s + r.recno + u" Cliente="_s + r.cliente;
        }
        // A row settled by another workstation meanwhile is not settled again.
        changes << u"update recpag set "_s + set + u" where recno="_s + db::quote(r.recno)
                       + (settle ? u" and coalesce(tipo,'')="_s + db::quote(r.tipo) + u" and DataPagamento is null"_s : QString());
        recnos << r.recno;
    }
    if (changes.isEmpty())
        return true;
    bool ok = false;
    data::TGenericoDb& dm = data::moduleOf(hub);
    try {
        ok = data::run(dm, u"Baixa Pagamento"_s, [&](db::WriteStatements& w) {
            for (qsizetype k = 0; k < changes.size(); ++k) {
                if (!w.exec(changes[k]))
                    return;
                if (settle && w.affectedRows() == 0) {
                    w.fail(u"o lançamento "_s + recnos[k] + u" já foi baixado em outra estação"_s);
                    return;
                }
            }
        });
    } catch (const db::Error& e) {
        hub.auditLog().WriteAuditLog(u"Baixa Pagamento"_s, QString::fromStdString(e.what()));
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    if (!ok && error)
        *error = dm.lastWriteError;
    if (ok)
        for (const QString& a : audits)
            hub.auditLog().WriteAuditLog(u"Baixa Pagamento"_s, a);
    return ok;
}

// ------------------------------------------------------------ the dialog

TReciboNovo::TReciboNovo(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"ReciboNovo"_s);
    setWindowTitle(u"Emitir Recibo"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    build();
}

TReciboNovo::~TReciboNovo() = default;

void TReciboNovo::build()
{
    QFrame* p = ui::panel(this, u"PnRecibo"_s);
    auto amountEdit = [this, p](const char16_t* name) {
        QLineEdit* e = ui::edit(p, QString::fromUtf16(name), 110);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        return e;
    };
    RcPrincipal = amountEdit(u"RcPrincipal");
    RcPrincipal->setReadOnly(true);
    RcPrincipal->setFocusPolicy(Qt::NoFocus);
    EdMulta = amountEdit(u"EdMulta");
    RcMulta = amountEdit(u"RcMulta");
    EdJuros = amountEdit(u"EdJuros");
    RcJuros = amountEdit(u"RcJuros");
    RcTaxas = amountEdit(u"RcTaxas");
    RcOutros = amountEdit(u"RcOutros");
    RcProtesto = amountEdit(u"RcProtesto");
    EdMulta->setFixedWidth(50);
    EdJuros->setFixedWidth(50);
    RcTotal = ui::label(p, u"RcTotal"_s);
    RcTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RcCorpo = new QPlainTextEdit(p);
    RcCorpo->setObjectName(u"RcCorpo"_s);
    RcCorpo->installEventFilter(this);
    RcCorpo->setMinimumHeight(110);
    RcCheque = ui::edit(p, u"RcCheque"_s, 120);
    RcCheque->installEventFilter(this);
    RcNumero = ui::label(p, u"RcNumero"_s);
    RcValor = ui::label(p, u"RcValor"_s);
    RcNotaFiscal = ui::label(p, u"RcNotaFiscal"_s);
    RcData = ui::label(p, u"RcData"_s);
    RcRodape = ui::label(p, u"RcRodape"_s);
    RcImagem = ui::label(p, u"RcImagem"_s);
    RcImagem->setFixedSize(120, 60);
    RcImagem->setScaledContents(true);
    CkBaixaAutomatica = new QCheckBox(u"Dar Baixa Automaticamente"_s, p);
    CkBaixaAutomatica->setObjectName(u"CkBaixaAutomatica"_s);
    CkDadosCliente = new QCheckBox(u"Colocar no Recibo dados Completos do Cliente"_s, p);
    CkDadosCliente->setObjectName(u"CkDadosCliente"_s);
    auto action = [this, p](const char16_t* name, const char16_t* caption, const char16_t* hint) {
        QPushButton* b = ui::button(p, QString::fromUtf16(name), QString::fromUtf16(caption));
        b->setToolTip(QString::fromUtf16(hint));
        return b;
    };
    BtReciboPreview = action(u"BtReciboPreview", u"&Preview", u"Emita Recibo");
    BtReciboImprimir = action(u"BtReciboImprimir", u"&Imprimir", u"Imprimir Recibo");
    Recalcular = action(u"Recalcular", u"&Recalcular", u"Recalcular Valor");
    Calculadora = action(u"Calculadora", u"&Total", u"Calculadora");
    SaidaRecibo = action(u"SaidaRecibo", u"Esc", u"Saída");
    connect(BtReciboPreview, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtReciboPreviewClick(u"V"_s); }); });
    connect(BtReciboImprimir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtReciboPreviewClick(u"P"_s); }); });
    connect(Recalcular, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { RecalcularClick(); }); });
    connect(Calculadora, &QPushButton::clicked, this, [this] { shell::ShowCalculator(hub_, u"N"_s); });
    connect(SaidaRecibo, &QPushButton::clicked, this, [this] { reject(); });
    setEscapeButton(SaidaRecibo);
    // Leaving a rate or an amount recomputes.
    connect(EdMulta, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { EdMultaExit(); }); });
    connect(EdJuros, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { EdJurosExit(); }); });
    for (QLineEdit* e : {RcMulta, RcJuros, RcTaxas, RcOutros, RcProtesto})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ui::runGuarded([this, e] { SaidaEdicao(e); }); });

    auto* chequeBox = new QGroupBox(p);
    chequeBox->setObjectName(u"GbCheque"_s);
    auto* numeroBox = new QGroupBox(u" Documento "_s, p);
    auto* valorBox = new QGroupBox(u" Valor Base "_s, p);
    auto* notaBox = new QGroupBox(u"Nota Fiscal "_s, p);
    using namespace ui::layout;
    Column{ui::label(chequeBox, u"LbCheque1"_s, u"Ocorrendo devolução do cheque "_s), RcCheque,
           ui::label(chequeBox, u"LbCheque2"_s, u"Faça a presente quitação Totalmente nula."_s)}
        .attachTo(chequeBox);
    Row{RcNumero}.attachTo(numeroBox);
    Row{RcValor}.attachTo(valorBox);
    Row{RcNotaFiscal}.attachTo(notaBox);
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    auto sign = [&](int i) { return ui::label(p, u"Lb"_s + QString::number(i), currency); };
    Column{Row{RcImagem, numeroBox, valorBox, notaBox},
           Row{RcCorpo,
               Grid{ui::label(p, u"LbPrincipal"_s, u"Principal"_s), Space{}, sign(1), RcPrincipal, br,
                    ui::label(p, u"LbMulta"_s, u"% Multa"_s), EdMulta, sign(2), RcMulta, br,
                    ui::label(p, u"LbJuros"_s, u"% Juros"_s), EdJuros, sign(3), RcJuros, br,
                    ui::label(p, u"LbTaxas"_s, u"Tx de Serviços"_s), Space{}, sign(4), RcTaxas, br,
                    ui::label(p, u"LbOutros"_s, u"Outros"_s), Space{}, sign(5), RcOutros, br,
                    ui::label(p, u"LbProtesto"_s, u"Protesto / Custas"_s), Space{}, sign(6), RcProtesto, br,
                    ui::label(p, u"LbTotal"_s, u"Total Geral"_s), Space{}, sign(7), RcTotal}},
           Row{chequeBox, Column{RcData, RcRodape}},
           Row{CkBaixaAutomatica, CkDadosCliente, Stretch{}},
           Row{BtReciboPreview, BtReciboImprimir, Recalcular, Calculadora, Stretch{}, SaidaRecibo}}
        .attachTo(p);
    Column{p}.attachTo(this);
}

QDate TReciboNovo::workingDate() const
{
    const QDate d = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    return d.isValid() ? d : QDate::currentDate();
}

double TReciboNovo::amount(const QLineEdit* field) const { return shell::ParseFloatText(field->text()); }

QString TReciboNovo::money(double value) const
{
    return shell::FormatNumberText(value, std::max(0, int(shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
}

void TReciboNovo::MontaRecibo(const QString& nome, const QString& tipo)
{
    if (prepare(nome, tipo))
        exec();
}

bool TReciboNovo::prepare(const QString& nome, const QString& tipo)
{
    NomeRecibo = nome;
    TipoRecibo = tipo.trimmed();
    CkBaixaAutomatica->setChecked(false);
    EdMulta->setText(shell::FormatRateText(shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::MultaAtraso)),
                                             int(shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    EdJuros->setText(shell::FormatRateText(shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::Juros)),
                                             int(shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    db::Query party(&hub_.ZivaraRede);
    auto find = [&](const QString& sql) {
        return hub_.sql().OpenQueryRetrying(party, hub_.ZivaraRede, sql, false) && !party.isEmpty();
    };
    auto document = [&party] {
        return party.textOf(u"cpf"_s).trimmed().isEmpty() ? u"CNPJ:"_s + party.textOf(u"cgc"_s) : u"CPF:"_s + party.textOf(u"cpf"_s);
    };
    if (!supplier()) {
        setWindowTitle(u"Emitir Recibo Para Cliente"_s);
        CkBaixaAutomatica->setEnabled(hub_.rights().UserHasRight(u"recibobaixafinanceiro"_s));
        if (!find(u"select cpf,cgc from cliente where fantasia="_s + db::quote(nome) + u" limit 1"_s)) {
            ui::ShowMessageBox(nickname + u", Cliente ["_s + nome + u"] não Cadastrado, use F3 para Pesquisar Clientes. "_s
                                   + u"É necessário que o Cliente Esteja Cadastrado para emissão do Recibo."_s,
                               u"Atenção"_s, u"OK"_s);
            reject();
            return false;
        }
        LinhaDocumentoParte = document();
    } else {
        CkBaixaAutomatica->hide();
        CkDadosCliente->hide();
        setWindowTitle(u"Emitir Recibo Para Fornecedor / Funcionário"_s);
        if (find(u"select cpf,cgc from fornec where fantasia="_s + db::quote(nome) + u" limit 1"_s))
            LinhaDocumentoParte = document();
        else if (find(u"select cpf from vendedor where nome="_s + db::quote(nome) + u" limit 1"_s))
            LinhaDocumentoParte = u"CPF:"_s + party.textOf(u"cpf"_s);
        else {
            ui::ShowMessageBox(nickname + u", Fornecedor / Funcionário ["_s + nome
                                   + u"] não Cadastrado, use tecla de atalho para Pesquisar. "_s
                                   + u"É necessário que esteja cadastrado para emissão do Recibo."_s,
                               u"Atenção"_s, u"OK"_s);
            reject();
            return false;
        }
    }
    QStringList marks;
    db::Query m(&hub_.Tmp);
    if (m.open(u"select marca from marca"_s))
        for (m.first(); !m.eof(); m.next())
            marks << m.textOf(u"marca"_s);
    VariosLancamentos = marks.size() > 1;
    if (VariosLancamentos)
        DesabilitaJuros();
    rows_ = readReceiptRows(hub_, marks);
    const double multa = amount(EdMulta), juros = amount(EdJuros);
    const QDate today = workingDate();
    double sum = 0, fine = 0, interest = 0;
    for (const ReceiptRow& r : rows_) {
        if (r.paid()) {
            DesabilitaJuros();
            sum += r.valorReal;
            continue;
        }
        const DebtCharges c = receiptCharges(r, true, today, multa, juros);
        fine += c.fine;
        interest += c.interest;
        sum += c.own;
    }
    RcMulta->setText(money(fine));
    RcJuros->setText(money(interest));
    for (QLineEdit* e : {RcTaxas, RcOutros, RcProtesto})
        e->setText(money(0));
    // The principal is every row's: paid rows at their paid amount, open ones
    // at their base, a projected fine kept apart in the fine.
    RcPrincipal->setText(money(sum));
    // The logo: the company's of the last row in multi-company mode, when it has one.
    logo_ = QImage(shell::cfg::get(hub_.settings, shell::cfg::LogoEmpresa));
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa) && !rows_.empty()) {
        db::Query e(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(e, hub_.ZivaraRede,
                                         u"select logomarca from empresa where descricao="_s + db::quote(rows_.back().empresa)
                                             + u" limit 1"_s,
                                         false)
            && !e.isEmpty() && !e.textOf(u"logomarca"_s).trimmed().isEmpty())
            logo_ = QImage(e.textOf(u"logomarca"_s).trimmed());
    }
    RcImagem->setPixmap(QPixmap::fromImage(logo_));
    RcRodape->setText(shell::cfg::get(hub_.settings, shell::cfg::EnderecoEmpresa2) + u'\n'
                      + shell::cfg::get(hub_.settings, shell::cfg::EnderecoEmpresa1));
    RcData->setText(shell::cfg::get(hub_.settings, shell::cfg::CidadePadrao) + u", "_s + shell::FormatDateInWords(today));
    if (!rows_.empty()) {
        RcNumero->setText(rows_.back().documento);
        RcNotaFiscal->setText(rows_.back().nf);
        RcCheque->setText(rows_.back().numeroDocumento);
    }
    RecalcularClick();
    RcTaxas->setFocus();
    return true;
}

void TReciboNovo::DesabilitaJuros()
{
    for (QLineEdit* e : {EdMulta, EdJuros, RcTaxas, RcMulta, RcJuros, RcOutros, RcProtesto}) {
        e->setReadOnly(true);
        e->setStyleSheet(u"QLineEdit { background: silver; }"_s);
    }
}

QStringList TReciboNovo::customerLines() const
{
    QStringList lines;
    db::Query c(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                      u"select * from cliente where fantasia="_s + db::quote(NomeRecibo) + u" limit 1"_s, false)
        || c.isEmpty())
        return lines;
    const auto t = [&c](const char16_t* f) { return c.textOf(QString::fromUtf16(f)); };
    if (!t(u"Endereco").trimmed().isEmpty())
        lines << u"Endereço:"_s + printing::streetAndNumber(t(u"Endereco"), t(u"Numero")) + u" Tel.:"_s + t(u"FoneResidencial") << u"Bairro:"_s + t(u"Bairro");
    if (!t(u"EnderecoCob").trimmed().isEmpty())
        lines << u"Nome :"_s + t(u"Nome") + u" Tel.:"_s + t(u"FoneComercial")
              << u"Endereço:"_s + t(u"EnderecoCob") + u" Bairro:"_s + t(u"BairroCob");
    return lines;
}

QString TReciboNovo::sentence() const
{
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    const QString historico = rows_.empty() ? QString() : rows_.back().historico;
    const QString value = u" a importância de "_s + currency + u' ' + RcTotal->text() + u" ("_s
                          + shell::SpellAmount(shell::ParseFloatText(RcTotal->text())) + u") referente a "_s + historico + u'.';
    if (supplier())
        return u"Eu "_s + (rows_.empty() ? QString() : rows_.back().cliente) + u" Recebí de "_s
               + shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa) + value;
    return u"Recebemos de "_s + NomeRecibo + value;
}

void TReciboNovo::RecalcularClick()
{
    const double total = amount(RcPrincipal) + amount(RcMulta) + amount(RcJuros) + amount(RcTaxas) + amount(RcOutros)
                         + amount(RcProtesto);
    RcTotal->setText(money(total));
    RcValor->setText(shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u' ' + RcTotal->text());
    QStringList body;
    if (!supplier() && CkDadosCliente->isChecked()) {
        const QStringList address = customerLines();
        if (!address.isEmpty())
            body << QString() << address;
    }
    body << sentence();
    RcCorpo->setPlainText(body.join(u'\n'));
}

void TReciboNovo::EdMultaExit()
{
    if (EdMulta->isReadOnly())
        return;
    RcMulta->setText(money(amount(RcPrincipal) * amount(EdMulta) / 100));
    RecalcularClick();
}

void TReciboNovo::EdJurosExit()
{
    if (EdJuros->isReadOnly() && !VariosLancamentos)
        return;
    const double rate = amount(EdJuros);
    if (VariosLancamentos) {
        RcJuros->setText(money(amount(RcPrincipal) * rate / 100));
    } else if (rate > 0 && !rows_.empty()) {
        const ReceiptRow& r = rows_.back();
        const QDate today = workingDate();
        if (r.vencimento.isValid() && r.vencimento < today)
            RcJuros->setText(money(receiptCharges(r, true, today, 0, rate).interest));
        else
            RcJuros->setText(money(amount(RcPrincipal) * rate / 100));
    }
    RecalcularClick();
}

void TReciboNovo::SaidaEdicao(QLineEdit* field)
{
    field->setText(money(amount(field)));
    RecalcularClick();
}

void TReciboNovo::BtReciboPreviewClick(const QString& mode)
{
    QString body = RcCorpo->toPlainText();
    if (!supplier() && CkDadosCliente->isChecked()) {
        // The address goes on the receipt once: added here only when the body lacks it.
        const QStringList address = customerLines();
        if (!address.isEmpty() && !body.contains(address.first()))
            body = u"\n"_s + address.join(u'\n') + u'\n' + body;
    }
    body += u'\n' + LinhaDocumentoParte;
    const QDate today = workingDate();
    const bool settle = CkBaixaAutomatica->isChecked() && CkBaixaAutomatica->isEnabled() && !supplier();
    // A single row is settled at what this receipt says was received: its
    // charges as they stand in the fields, typed over or waived, and the
    // other charges typed. The principal, the fine and the interest are shown
    // grossed up by the card fee, which the row's expected value does not
    // carry: that part of them is taken off again. Several rows have their
    // charges locked and each is settled with its own from the rates.
    std::optional<double> received;
    if (rows_.size() == 1 && !rows_.front().paid()) {
        const ReceiptRow& r = rows_.front();
        const double net = r.base > 0 ? r.valorPrevisto / r.base : 1;
        received = (amount(RcPrincipal) + amount(RcMulta) + amount(RcJuros)) * net + amount(RcTaxas) + amount(RcOutros)
                   + amount(RcProtesto);
    }
    // The payment date of a single row: the one this settlement writes, else the row's own.
    const bool settlesSingle = settle && rows_.size() == 1 && !rows_.front().pagamento.isValid();
    const QString payment = rows_.size() == 1 && !settlesSingle ? rows_.front().pagamento.toString(u"dd/MM/yyyy"_s)
                                                                : today.toString(u"dd/MM/yyyy"_s);
    // No receipt for a settlement the database did not take: the rows stay open.
    QString refused;
    if (!settleReceiptRows(hub_, rows_, today, amount(EdMulta), amount(EdJuros), RcCheque->text(), settle, &refused,
                           received)) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", a baixa dos lançamentos não foi gravada"_s
                               + (refused.isEmpty() ? QString() : u" ("_s + refused + u")"_s)
                               + u": o recibo não foi emitido e os lançamentos continuam em aberto. Confira os lançamentos "_s
                                 u"marcados e tecle Preview ou Imprimir de novo !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    auto form = std::make_shared<printing::TQrRecibo>();
    form->RcImagem = logo_;
    if (supplier() && !rows_.empty())
        form->QrVisto = rows_.back().cliente;
    form->RcRodape = RcRodape->text();
    form->RcData = RcData->text();
    form->RcNumero = RcNumero->text();
    form->RcNotaFiscal = RcNotaFiscal->text();
    form->RcCorpo = body;
    form->RcCheque = u"Ocorrendo devolução do cheque \n"_s + RcCheque->text() + u"\nFaça a presente quitação Totalmente nula."_s;
    form->RcPrincipal = RcPrincipal->text();
    form->RcMulta = RcMulta->text();
    form->RcJuros = RcJuros->text();
    form->RcTaxas = RcTaxas->text();
    form->RcOutros = RcOutros->text();
    form->RcProtesto = RcProtesto->text();
    form->RcTotal = RcTotal->text();
    form->Moeda = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    form->RcValor = form->Moeda + u' ' + RcTotal->text();
    form->QrDataPagamento = u"Pagamento:"_s + payment;
    form->Monta();
    lastForm_ = form;
    db::Query m(&hub_.Tmp);
    m.exec(u"delete from marca"_s);
    // The dialog closes first: a preview opened while it is the modal window
    // would be its child, and go with it.
    accept();
    printing::PreVisualizaNovo(parentWidget(), form, mode == u"P" ? u"P"_s : u"V"_s, {}, {}, nullptr, &hub_);
}

bool TReciboNovo::eventFilter(QObject* watched, QEvent* event)
{
    // A point typed arrives as a comma, in the body too.
    if (shell::typePointAsComma(watched, event))
        return true;
    return ui::Screen::eventFilter(watched, event);
}

void registerReceiptScreens()
{
    // The marked rows of one party: the party's name and the ledger kind of the caller's row.
    shell::Screens::registerOpener(finance::screens::MontaRecibo, [](const shell::ScreenRequest& r) {
        TReciboNovo dialog(r.hub, r.parent);
        dialog.MontaRecibo(r.args.value(0), r.args.value(1));
    });
}

} // namespace finance::internal
