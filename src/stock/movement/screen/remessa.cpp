// The simple remittance of a sale or a customer order: a Frete/Remessa
// document with a copy of every line under the fiscal operation typed on
// the conversion panel, tied to its source through the source's Placa.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/conversion.h"
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include <QComboBox>
#include <QDate>

namespace stock::internal {

using namespace Qt::StringLiterals;

void TEstoqueSaida::SigaConverterVendaSimplesRemessa()
{
    const QString cfop = featureOf<DocumentConversion>(*this)->cfop().currentText().trimmed();
    if (cfop.isEmpty()) {
        say(nick() + u", CFOP da nota destino tem que ser Preenchido !!!"_s, u"Atenção !!!"_s, ui::clRed);
        featureOf<DocumentConversion>(*this)->cfop().setFocus();
        ui::quietAbort();
    }
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        ui::quietAbort();
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    const QString issued = nick() + u", já existe uma Nota de Remessa emitida para Esta Nota !!! veja o Número do Objeto !!!"_s;
    if (!v.textOf(u"PLACA"_s).trimmed().isEmpty()) {
        say(issued, u"Atenção !!!"_s, ui::clRed);
        findChild<QWidget*>(u"PnConverter"_s)->hide();
        focusGrid(Grid::Header, u"PLACA"_s, true);
        ui::quietAbort();
    }
    const QString company = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    // Every column of a line but its own recno, number and kind.
    QStringList columns;
    const QStringList sourceColumns = tableColumns(hub_, TabelaDetalhe);
    for (const QString& c : tableColumns(hub_, u"vendadet"_s))
        if (!QStringList{u"RECNO"_s, u"NUMERO"_s, u"TIPO"_s}.contains(c.toUpper()) && sourceColumns.contains(c, Qt::CaseInsensitive))
            columns << c;
    const QString number = data::moduleOf(hub_).GeraNumero(company, data::kind::Shipment, u"Venda"_s);
    if (number.isEmpty())
        ui::quietAbort();
    const QString nickText = nick();
    const data::DocumentKind& shipment = data::documentKind(Kind::Frete);
    const DocumentWrite written = postFromSource(
        hub_, shipment, TabelaMovimento, recno, source, number, company, u"Simples Remessa"_s,
        [&](const data::RowValues& header, data::DocumentRecord& r) {
            // A remittance made meanwhile elsewhere stops this one.
            if (!text(header, u"PLACA"_s).trimmed().isEmpty())
                refuseInWrite(issued);
            r.header = copyOfRow(header,
                                 {u"Empresa"_s, u"Cliente"_s, u"Observacao"_s, u"Vendedor"_s, u"DescontoTotal"_s, u"Comissao"_s,
                                  u"VlComissao"_s, u"Total"_s},
                                 {{u"Numero"_s, number},
                                  {u"operador"_s, nickText},
                                  {u"Data"_s, QDate::currentDate().toString(Qt::ISODate)},
                                  {u"Tipo"_s, shipment.tipo.toString()},
                                  {u"Natureza"_s, cfop}});
            for (const data::RowValues& l : rowsInWrite(hub_, u"select * from "_s + TabelaDetalhe + u" where Numero="_s + db::quote(source)
                                                                  + u" and Empresa="_s + db::quote(company) + u" order by recno"_s))
                r.lines.push_back(copyOfRow(l, columns, {{u"Numero"_s, number}, {u"Tipo"_s, shipment.tipo.toString()}}));
            r.changes.push_back({.table = TabelaMovimento, .key = {{u"recno"_s, recno}}, .set = {{u"Placa"_s, number}}});
        });
    if (!written.refusal.isEmpty()) {
        say(written.refusal, u"Atenção !!!"_s, ui::clRed);
        ui::quietAbort();
    }
    if (!written.failure.isEmpty())
        refuseFailedPost(hub_, u"a Simples Remessa"_s, written.failure);
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(recno);
    say(u"Gerado Simples Remessa ("_s + number + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

} // namespace stock::internal
