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
    const DocumentWrite written = writeDocument(hub_, [&](db::WriteStatements& w) -> QString {
        // The source under its lock: a remittance made meanwhile elsewhere
        // stops this one.
        db::Query header(&hub_.ZivaraRede);
        if (!firstRow(hub_, header, u"select placa from "_s + TabelaMovimento + u" where recno="_s + db::quote(recno) + u" for update"_s))
            return nickText + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s;
        if (!header.field(0).asString().trimmed().isEmpty())
            return issued;
        w.exec(u"insert into venda (Numero,operador,Data,Tipo,Natureza,Empresa,Cliente,Observacao,Vendedor,DescontoTotal,Comissao,"
               "VlComissao,Total) select "_s
               + QStringList{db::quote(number), db::quote(nickText), db::sqlDate(QDate::currentDate()), u"'S'"_s, db::quote(cfop)}.join(u',')
               + u",Empresa,Cliente,Observacao,Vendedor,DescontoTotal,Comissao,VlComissao,Total from "_s + TabelaMovimento
               + u" where recno="_s + db::quote(recno));
        w.exec(u"insert into vendadet (Numero,Tipo,"_s + columns.join(u',') + u") select "_s + db::quote(number) + u",'S',"_s
               + columns.join(u',') + u" from "_s + TabelaDetalhe + u" where Numero="_s + db::quote(source) + u" and Empresa="_s
               + db::quote(company) + u" order by recno"_s);
        w.exec(u"update "_s + TabelaMovimento + u" set Placa="_s + db::quote(number) + u" where recno="_s + db::quote(recno));
        return {};
    });
    if (!written.refusal.isEmpty()) {
        say(written.refusal, u"Atenção !!!"_s, ui::clRed);
        ui::quietAbort();
    }
    if (!written.failure.isEmpty())
        refuseFailedWrite(hub_, u"Simples Remessa"_s, u"a Simples Remessa"_s, written.failure);
    findChild<QWidget*>(u"PnConverter"_s)->hide();
    reloadDocument(recno);
    say(u"Gerado Simples Remessa ("_s + number + u") "_s, u"Sucesso !!!"_s, ui::clGreen);
    ui::quietAbort();
}

} // namespace stock::internal
