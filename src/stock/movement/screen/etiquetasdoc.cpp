// The document screen's receipt of a ledger entry, product labels of the
// document's lines and mailing labels for the customers of the list.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "printing/api/notasimplesa4.h"
#include "printing/api/registerforms.h"
#include "printing/api/preview.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/api/movement.h"
#include "stock/labels/codigobarra.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock::internal {

// Prints receipts and labels from the data module's open datasets, with work tables of the Tmp
// database in between. The line labels are added to detalhe for the label window, while the
// mailing labels refill etiqueta and read it back into a report. The walks move the module's own
// cursors, so the lines end on the first one and the document list returns to its row. A refusal
// shows its message, puts the focus back on a grid and leaves through quietAbort, which the
// statements after it count on not to return.
void TEstoqueSaida::BtReciboClick()
{
    // Only the presence of a row in marca matters, so one is enough to read. A query that fails is
    // refused just like an empty table.
    db::Query marca(&hub_.Tmp);
    if (!hub_.sql().OpenQueryRetrying(marca, hub_.Tmp, u"select marca from marca limit 1"_s, false) || marca.isEmpty()) {
        ui::ShowMessageBox(nick() + u", você tem que dar duplo click sobre o Recebimento que quer emitir Recibo !!!, só é possível "
                                    "emitir um recibo por vez !!!"_s,
                           u"Atenção"_s, u"ERRO"_s);
        DbgRecPag->setFocus();
        ui::quietAbort();
    }
    // The receipt screen takes these by position: first the document's customer, then the TIPO of
    // the ledger row the cursor is on. Both ways of opening it get the same list.
    const QStringList args{module->Venda().textOf(u"CLIENTE"_s), module->dataset(u"RecPag"_s).textOf(u"TIPO"_s)};
    if (!shell::Screens::openIfPublished(hub_, finance::screens::MontaRecibo, args, this))
        shell::Screens::open(hub_, finance::screens::MontaRecibo, args, this, u"Recibo"_s);
    ledgerModel->reload();
    DbgRecPag->setFocus();
}

void TEstoqueSaida::BtEtiquetaClick()
{
    ui::WaitCursor wait;
    db::Query& lines = module->Detalhe();
    const db::Query& header = module->Venda();
    QStringList rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString codigo = lines.textOf(u"CODIGO"_s);
        const QString empresa = lines.textOf(u"EMPRESA"_s);
        // The price comes from the product register, looked up by code and company together, not
        // from the document line. A line whose product is not found, or whose look-up fails, gets
        // no label and the walk goes on.
        db::Query product(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                          u"select precovenda from estoque where codigo="_s + db::quote(codigo) + u" and empresa="_s
                                              + db::quote(empresa) + u" limit 1"_s,
                                          false)
            || product.isEmpty())
            continue;
        // Not every line dataset carries NUMERO; without it the header's number stands in.
        const QString numero = lines.hasField(u"NUMERO"_s) ? lines.textOf(u"NUMERO"_s) : header.textOf(u"NUMERO"_s);
        // The order of these seven values must match the column list of the insert below. A line
        // with quantity 3 makes one row with qtde 3, not three rows.
        rows << u"("_s
                    + QStringList{db::quote(numero), db::quote(codigo), db::quote(empresa),
                                  db::quote(lines.textOf(u"CODIGOFORNECEDOR"_s)), db::quote(lines.textOf(u"DESCRICAO"_s)),
                                  db::sqlNumber(product.field(0).asFloat()),
                                  db::sqlNumber(lines.fieldByName(u"QTDE"_s).asFloat())}
                          .join(u',')
                    + u")"_s;
    }
    lines.first();
    // The list keeps what it held: the lines are added to it.
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into detalhe (numero,codigo,empresa,codigofornecedor,descricao,precovenda,qtde) values "_s
                              + rows.join(u','));
    (new TCodigoBarra(hub_, this))->MostraCpEtiqueta();
    update();
}

void TEstoqueSaida::ReciboSigaClick()
{
    const db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // A consignment purchase keeps its supplier in CLIENTE too, so this flag picks the table
    // searched, the wording of the refusal and the heading of the receipt.
    const bool supplier = kind_ == Kind::CompraConsignada;
    db::Query party(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(party, hub_.ZivaraRede,
                                 u"select * from "_s + (supplier ? u"fornec"_s : u"cliente"_s) + u" where Fantasia="_s
                                     + db::quote(v.textOf(u"CLIENTE"_s)) + u" limit 1"_s,
                                 false);
    if (!party.isOpen() || party.isEmpty()) {
        ui::ShowMessageBox(nick()
                               + (supplier ? u", Fornecedor não Cadastrado, use F3 para Pesquisar Fornecedor. É necessário que o "
                                             "Fornecedor Esteja Cadastrado para emissão do Recibo."_s
                                           : u", Cliente não Cadastrado, use F3 para Pesquisar Clientes. É necessário que o Cliente "
                                             "Esteja Cadastrado para emissão do Recibo."_s),
                           u"Atenção"_s, u"OK"_s);
        DbgVenda->setFocus();
        // recNo counts from 1 and the model's rows from 0, so record 3 selects row 2; max keeps
        // the row from going negative. The cursor lands on the customer cell, the one the message
        // asks to correct.
        DbgVenda->setCurrentIndex(vendaModel->index(std::max(0, v.recNo() - 1), vendaModel->columnOf(u"CLIENTE"_s)));
        ui::quietAbort();
    }
    printing::TNotaSimplesA4 note;
    note.cabecalhoRecibo(hub_, party, supplier);
    note.QrApelido = printChoice().attention();
    const double total = v.fieldByName(u"TOTAL"_s).asFloat();
    // A negative setting would be no valid number of decimals, so it counts as 0.
    const int decimals = std::max(0, shell::MoneyDecimals());
    const QString amount = shell::FormatNumberText(total, decimals);
    note.QrMemo1 << u" Valor deste Recibo"_s;
    // The financial document named is that of the current ledger row; without ledger rows the line
    // is left out. The amount is the document's TOTAL in either case.
    const db::Query& ledger = module->dataset(u"RecPag"_s);
    if (ledger.isOpen() && !ledger.isEmpty())
        note.QrMemo1 << u" Documento Financeiro:"_s + ledger.textOf(u"DOCUMENTO"_s);
    // The + binds before the <<, so the figure and its words form one memo line between two rules
    // of 92 dashes. The empty QString leaves a blank line.
    note.QrMemo1 << QString(92, u'-') << amount + u" -  "_s + shell::SpellAmount(total) << QString(92, u'-')
                 << u"Este Recibo foi feito em duas vias de igual teor."_s << QString()
                 << u"Servindo assim como comprovante de quitação."_s;
    // The layout is that of a sales note, so its totals, signature box, item count and item
    // columns are switched off until only the heading, the memo and the net amount remain.
    note.LbTotalNota.visible = note.LbOutrosDescontos.visible = note.LbTotIpi.visible = false;
    note.QrVisto = false;
    note.Liquido = amount;
    note.QtdeItens.clear();
    for (auto& c : note.colunas)
        c.visible = false;
    // Monta wants a dataset of items. The limit 0 gives it the columns of detalhe without rows, so
    // lines added there for product labels cannot reach the receipt.
    db::Query none(&hub_.Tmp);
    hub_.sql().OpenQueryRetrying(none, hub_.Tmp, u"select * from detalhe limit 0"_s, false);
    note.Monta(none, currency(), 0);
    lastNote = note.PrNotaSimplesA4();
    printing::PreVisualizaNovo(this, lastNote, ModoImpressao, u"S"_s);
}

// Returns one flat list, row after row, which the caller cuts into groups of the same number of
// columns. That number must be above zero, since it divides the count below.
QStringList TEstoqueSaida::mailingLabels(int columns)
{
    db::Query& list = module->Venda();
    QStringList labels;
    if (!list.isOpen())
        return labels;
    const int at = list.recNo();
    // With 3 columns and customers A found, B missing, C found, the result is A, a label without
    // data, C. Were A missing too, both A and B would be skipped and C would open the row. With
    // one column every missing customer is skipped.
    for (list.first(); !list.eof(); list.next()) {
        db::Query c(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                          u"select * from cliente where Fantasia="_s + db::quote(list.textOf(u"CLIENTE"_s)) + u" limit 1"_s,
                                          false)
            || c.isEmpty()) {
            // A row starts only with a customer found; inside a row the
            // label keeps its place with empty values.
            if (labels.size() % columns == 0)
                continue;
        }
        auto v = [&c](const char16_t* field) { return c.isEmpty() ? QString() : c.textOf(QString::fromUtf16(field)); };
        QString label = v(u"Nome") + u" \r"_s + u"Atenção de:"_s + v(u"Apelido") + u"\r"_s;
        // The billing address is taken or left as a whole, decided by its street alone: if that is
        // blank, the billing district, city and postcode are ignored as well. Each \r starts a new
        // line of the label.
        if (!v(u"EnderecoCob").trimmed().isEmpty())
            label += v(u"EnderecoCob") + u"\r"_s + v(u"BairroCob") + u"\r"_s + v(u"CidadeCob") + u" - "_s + v(u"UFCob")
                     + u" - Cep:"_s + v(u"CepCob");
        else
            label += (v(u"logradouro") + u" "_s + v(u"Endereco") + u" "_s + v(u"Numero")).trimmed() + u"\r"_s + v(u"Bairro") + u"\r"_s
                     + v(u"Cidade") + u" - "_s + v(u"UF") + u" - Cep:"_s + v(u"Cep");
        labels << label;
    }
    if (at > 0)
        list.moveTo(at);
    return labels;
}

void TEstoqueSaida::MontaEtiqueta()
{
    ui::WaitCursor wait;
    // The report reads the whole table back, so labels of an earlier run must go first.
    hub_.sql().ClearWorkTable(u"etiqueta"_s, u"tmp"_s);
    const printing::LabelLayout layout = printing::LabelLayout::fromWorkstation(hub_);
    // Below one column the walk would never move on; positions after the
    // last customer stay empty.
    const int columns = layout.columnCount();
    const QStringList labels = mailingLabels(columns);
    QStringList rows;
    // Seven labels in 3 columns give rows starting at 0, 3 and 6, the last holding one label. Each
    // row still has six values, as the insert names six columns; the unused ones are empty
    // strings.
    for (qsizetype at = 0; at < labels.size(); at += columns) {
        QStringList values;
        for (int k = 0; k < 6; ++k)
            values << db::quote(k < columns && at + k < labels.size() ? labels[at + k] : QString());
        rows << u"("_s + values.join(u',') + u")"_s;
    }
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into etiqueta (Etiqueta1,Etiqueta2,Etiqueta3,Etiqueta4,Etiqueta5,Etiqueta6) values "_s
                              + rows.join(u','));
    // Without labels, or if the table does not open, the report is still shown, just with nothing
    // loaded.
    auto report = std::make_shared<printing::TMalaDireta>();
    db::Query etiqueta(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(etiqueta, hub_.Tmp, u"select * from etiqueta"_s, true))
        report->load(etiqueta);
    report->setLayout(layout);
    lastMailing = report;
    // An empty print mode falls back to the preview.
    printing::PreVisualizaNovo(this, report, ModoImpressao.isEmpty() ? u"V"_s : ModoImpressao, {}, u"N"_s);
}

} // namespace stock::internal
