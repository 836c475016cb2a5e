// The ledger screen's printing of a cheque: the cheque on its bank's layout,
// the line on its back, and the copy page listing the entries it pays.
#include "finance/ledger/cheques.h"
#include "finance/ledger/cprcontas.h"
#include "finance/ledger/panelhelpers.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// The back of a cheque: its lines in Arial 10 points, as one job.
class ChequeVerso : public print::PageReport {
public:
    // The margins are equal on the four sides; the lines arrive already split, and nothing here
    // wraps them.
    explicit ChequeVerso(QStringList lines) : lines_(std::move(lines)) { margins = QMarginsF(8, 8, 8, 8); }
    int pageCount() const override { return 1; }
    void paintPage(int, QPainter& painter, const QRectF& area) override
    {
        report::mapDesignFonts();
        QFont font(u"Arial"_s);
        // Ten points are 10 * 25.4 / 72 = 3.53 mm, in tenths 35.28, rounded to 35. The pixel size
        // is a whole number, so working in tenths keeps the precision: in whole millimetres it
        // would round to 4.
        font.setPixelSize(qRound(10 * 25.4 / 72.0 * 10));
        painter.save();
        // One drawing unit is now a tenth of a page unit, which is why the left edge is multiplied
        // by 10 below. The save and restore around it keep the scale and the font from the
        // caller's painter.
        painter.scale(0.1, 0.1);
        painter.setFont(font);
        const QFontMetricsF m(font);
        // Text is drawn from its baseline, so the first line starts one ascent down; starting at 0
        // would cut off its upper part.
        double y = m.ascent();
        for (const QString& line : lines_) {
            painter.drawText(QPointF(area.left() * 10, y), line);
            y += m.lineSpacing();
        }
        painter.restore();
    }

private:
    QStringList lines_;
};

QString currencyText(shell::HubContext& hub, double value)
{
    return shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u' ' + shell::FormatNumberText(value, 2);
}

} // namespace

// Fills `recpagtp` with the list rows that `take` accepts and returns how many were written. It
// runs the ledger list's SQL again in a query of its own, so the screen's cursor stays where it
// is. The table is cleared on every call, so a second call replaces the rows of the first.
int TCprContas::fillCopyRows(const std::function<bool(const db::Query&)>& take)
{
    hub_.sql().ClearWorkTable(u"recpagtp"_s, u"Tmp"_s);
    db::Query list(&hub_.ZivaraRede);
    int written = 0;
    if (!list.open(dm_->RecPag.sql))
        return 0;
    db::Query tmp(&hub_.Tmp);
    for (list.first(); !list.eof(); list.next()) {
        if (!take(list))
            continue;
        const double real = list.numberOf(u"ValorReal"_s);
        db::RowValues v;
        // The copy has one value column, and the amount paid goes into it once there is one:
        // expected 100 and paid 95 shows 95, while paid 0 shows 100.
        v[u"VALORPREVISTO"_s] = real > 0 ? real : list.numberOf(u"ValorPrevisto"_s);
        for (const char16_t* f : {u"historico", u"CLIENTE", u"DOCUMENTO", u"CUSTOPRINCIPAL", u"CUSTOSECUNDARIO", u"NUMERODOCUMENTO",
                                  u"NF", u"clienteconta"}) {
            const QString name = QString::fromUtf16(f);
            // One name serves both to read the ledger row and to write the work table, so a field
            // added to this list must exist in both under that name.
            v[name] = list.textOf(name);
        }
        // A row whose insert fails is left out of the count, so 0 can mean that nothing matched or
        // that nothing could be written.
        if (tmp.exec(db::insertSql(u"recpagtp"_s, v)))
            ++written;
    }
    return written;
}

// Lists whatever `recpagtp` holds at the time, so `fillCopyRows` must have run before. The four
// texts only go into the heading; they are not checked against the rows.
void TCprContas::MontaCopiaCheque(const QString& numero, const QString& valor, const QString& favorecido, const QString& conta)
{
    db::Query rows(&hub_.Tmp);
    rows.open(u"select * from recpagtp order by recno"_s);
    printing::TGenerico01 form(hub_);
    form.TituloPrincipal = u"Cópia de Cheque"_s;
    form.TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    form.TituloTerciario = u"Emissão:"_s + shell::cfg::text(hub_.settings, shell::cfg::DataDisplay) + u"  Usuário:"_s
                           + shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u" Número Cheque:"_s + numero
                           + u"  Valor:"_s + valor + u"  Conta:"_s + conta + u"Favorecido:"_s + favorecido;
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    form.Imagem = logo.isEmpty() ? QImage() : QImage(logo);
    const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    struct Col {
        QString caption;
        int width;
        const char16_t* field;
    };
    // `endereco` is not among the fields `fillCopyRows` writes; it only gives the signature column
    // something to be bound to.
    const Col cols[] = {{u"Valor "_s + currency, 80, u"valorprevisto"}, {u"Documento"_s, 120, u"documento"},
                        {u"NF"_s, 40, u"nf"},
                        {u"Fornecedor"_s, 150, u"cliente"},
                        {u"Centro de Resultado"_s, 130, u"custoprincipal"},
                        {u"Plano de Contas"_s, 130, u"CustoSecundario"},
                        {u"Assinatura"_s, 100, u"endereco"}};
    for (size_t i = 0; i < std::size(cols); ++i) {
        // Caption and field share the index, which keeps each heading over its own data. Widths
        // are given in pixels and converted for the report.
        form.Lb[i] = {cols[i].caption, 0, cols[i].width * report::kPixel};
        form.Db[i].field = form.Db[i].hint = QString::fromUtf16(cols[i].field);
        form.Db[i].fontSize = 8;
    }
    // Index 0 is the value column; if the columns are reordered, this number format has to move
    // with it.
    form.Db[0].helpKeyword = u"#,##0.00"_s;
    form.MbDetalhada = u"historico"_s;
    lastListing_ = form.PrGenerico(rows);
    printing::ControleRetornoFoco = grid_;
    printing::PreVisualizaNovo(this, lastListing_, u"V"_s, {}, {}, nullptr, &hub_);
}

// A single entry supplies the heading itself. With two or more, no one row holds the cheque's
// number, total or payee, so they are taken from the panel's fields, which must still be filled in
// when this runs.
void TCprContas::copyFromRecpagtp()
{
    db::Query rows(&hub_.Tmp);
    rows.open(u"select * from recpagtp order by recno"_s);
    if (rows.recordCount() < 2) {
        rows.first();
        MontaCopiaCheque(rows.textOf(u"NUMERODOCUMENTO"_s), currencyText(hub_, rows.numberOf(u"VALORPREVISTO"_s)),
                         rows.textOf(u"CLIENTE"_s), rows.textOf(u"clienteconta"_s));
    } else {
        MontaCopiaCheque(field(u"ChequeCartao"_s)->text(), currencyText(hub_, shell::ParseFloatText(field(u"ValorBaixa"_s)->text())),
                         field(u"ChequeNominal"_s)->text(), box(u"ChequeConta"_s)->currentText());
    }
}

// Prints the ticked papers in turn: the cheque, its back, the copy. For a cheque of several rows
// `checkCheque` comes before any printing and `BaixaCheque` after the cheque and its back, so a
// refusal on the way leaves nothing written off.
void TCprContas::SigaImprimirChequeClick()
{
    const QString account = findChild<QLabel*>(u"NomeConta"_s)->text().trimmed();
    const LedgerEntry row = currentRow();
    // The multiple flag alone is not enough: with just one row gathered, the cheque is handled as
    // a simple one, from the current row.
    const bool multiple = chequeMultiple_ && chequeRows_.size() > 1;
    // The cheque of the marked rows goes out only for a write that stands.
    if (multiple)
        checkCheque();
    QString bank;
    {
        db::Query conta(&hub_.ZivaraRede);
        const bool found =
            conta.open(u"select NomeBanco from conta where ClienteConta="_s + db::quote(account) + u" limit 1"_s) && !conta.isEmpty();
        bank = found ? conta.textOf(u"NomeBanco"_s) : QString();
        // Tells apart two cases that both come back without a layout: a bank that is not known and
        // a known bank with no cheque configured. Each has its own message.
        bool bankFound = false;
        const std::optional<ChequeLayout> layout = found ? chequeLayoutOf(hub_, bank, &bankFound) : std::nullopt;
        // A bank name that matches no bank refuses the cheque, as a missing account does.
        if (!found || !bankFound)
            refuse(u"O Nome do Banco ["_s + bank + u"] associado a Conta Bancária ["_s + account
                       + u"] não Existe. Verifique na Tabela de Conta Corrente."_s,
                   nullptr, true);
        // Asked even when only the back or the copy is ticked. The code below reads `*layout`
        // directly, so it counts on `refuse` not returning.
        if (!layout)
            refuse(u"O Banco ["_s + bank + u"] não tem configuração definida para impressão de Cheque. Faça a Configuração."_s, nullptr,
                   true);
        if (tick(u"CkCheque"_s)->isChecked()) {
            auto form = std::make_shared<TChequeImpressao>();
            form->places = *layout;
            auto text = [&form](ChequeField f) -> QString& { return form->texts[size_t(f)]; };
            text(ChequeField::Valor) = findChild<QLabel*>(u"ValorCheque"_s)->text();
            const QLabel* words = findChild<QLabel*>(u"ValorExtenso1"_s);
            // The words are wrapped with the label's own font and width, so that the cheque breaks
            // its lines where the panel shows them breaking.
            form->setWords(wrappedLines(words->text(), words->font(), words->contentsRect().width()));
            text(ChequeField::Nominal) = field(u"ChequeNominal"_s)->text();
            text(ChequeField::Cidade) = field(u"ChequeCidade"_s)->text();
            // A multiple cheque is dated as typed on its panel.
            const QDate typed = panelDate(field(u"ChequeDataPagamento"_s));
            // A simple cheque takes the payment date, or the due date when there is none. A
            // multiple one with no valid date typed takes today.
            const QDate when = multiple ? (typed.isValid() ? typed : dm_->today())
                                        : (row.pagamento.isValid() ? row.pagamento : row.vencimento);
            text(ChequeField::Dia) = shell::FormatDayTwoDigits(when);
            text(ChequeField::Mes) = shell::GetMonthName(when);
            text(ChequeField::Ano) = shell::FormatFourDigitYear(when);
            lastCheque_ = form;
            print::PrintOrPreviewReport(this, *form, u"VNF"_s);
        }
    }
    // The tick is tested first, so the question is asked only when the back is wanted; an answer
    // other than "SIM" skips the back and goes on to the copy.
    if (tick(u"CkVerso"_s)->isChecked()
        && ui::ShowMessageBox(u"Vire o Cheque para eu Imprimir no Verso. Posso Imprimir ?"_s, u"Responda-me..."_s, u"?"_s, 0,
                              ui::clYellow)
               == u"SIM"_s) {
        QString historico = row.historico;
        if (multiple) {
            // The history the cheque row takes: its entries' documents.
            historico = u"Ref: "_s;
            // Documents 101 and 102 give "Ref:  101 102"; the two spaces after the colon come from
            // the prefix and the first separator.
            for (const LedgerEntry& e : chequeRows_)
                historico += u' ' + e.documento;
        }
        lastChequeBack_ = chequeBackLines(historico);
        ChequeVerso verso(lastChequeBack_);
        print::PrintOrPreviewReport(this, verso, u"P"_s);
    }
    const QString audit = u"Documento="_s + row.documento + u" Cheque:"_s + row.numeroDocumento + u" Histórico "_s + row.historico;
    if (tick(u"CkCopia"_s)->isChecked()) {
        QSet<QString> marked;
        {
            db::Query m(&hub_.Tmp);
            if (m.open(u"select marca from marca"_s))
                for (m.first(); !m.eof(); m.next())
                    marked.insert(m.field(0).asString());
        }
        // When none of the marked rows is in the list, the copy is made for the current row alone.
        // The fill stands before `BaixaCheque`, so the copy takes the values as they were before
        // the write-off.
        if (fillCopyRows([&marked](const db::Query& q) { return marked.contains(q.textOf(u"recno"_s)); }) == 0)
            fillCopyRows([&row](const db::Query& q) { return q.textOf(u"recno"_s) == row.recno; });
        if (multiple)
            BaixaCheque();
        hub_.auditLog().WriteAuditLog(u"Cheque Simples"_s, audit);
        emitirCheque_->hide();
        // Must come before `SaidaObjetos`: with two or more rows the heading is still read from
        // the panel's fields.
        copyFromRecpagtp();
        SaidaObjetos();
        return;
    }
    // Without a copy the same closing steps run here; the branch above returns, so `BaixaCheque`
    // and the audit entry happen once per cheque.
    if (multiple)
        BaixaCheque();
    hub_.auditLog().WriteAuditLog(u"Cheque Simples"_s, audit);
    SaidaObjetos(true);
}

void TCprContas::ConfigurarChequeClick()
{
    // Hands over the account name shown on the panel, the same label the printing uses to find the
    // bank.
    shell::Screens::open(hub_, finance::screens::MostraConfiguracaoCheque, {findChild<QLabel*>(u"NomeConta"_s)->text()}, this);
}

void TCprContas::DefineImpressoraClick() { hub_.printers().ShowPrinterChoice(); }

} // namespace finance::internal
