// The bank slips of the current document: one row of the scratch table
// `boleto` per ledger row (only the marked ones when the user marked any),
// each with its payer block, for the bank-slip form.
#include "stock/movement/internal.h"
#include "finance/api/slippayer.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QDate>
#include <QFrame>
#include <QSet>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

void TEstoqueSaida::BtBoletoClick()
{
    printChoice().hide();
    db::Query& ledger = module->dataset(u"RecPag"_s);
    if (!ledger.isOpen() || ledger.isEmpty())
        refuse(nick() + u", Não existe Pagamentos Associados Impossível emitir Boleto."_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);

    // The ledger rows the user marked, by record number.
    QSet<QString> marked;
    db::Query marks(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(marks, hub_.Tmp, u"select * from marca"_s, false))
        for (marks.first(); !marks.eof(); marks.next())
            marked.insert(marks.field(0).asString().trimmed());

    QStringList rows;
    {
        const TEstoqueArq::Suspended quiet(*module, ledger);
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            if (!marked.isEmpty() && !marked.contains(txt(ledger, u"RECNO"_s).trimmed()))
                continue;
            db::Query customer(&hub_.ZivaraRede);
            if (!firstRow(hub_, customer,
                          u"select cgc,nome,fantasia,cpf,enderecocob,bairrocob,cidadecob,cepcob,ufcob,endereco,bairro,cidade,uf,"
                          "cep,logradouro,numero from cliente where fantasia="_s
                              + db::quote(txt(ledger, u"CLIENTE"_s)) + u" limit 1"_s))
                continue;
            const auto date = [&](const QString& name) {
                const QDate d = ledger.fieldByName(name).asDate();
                return d.isValid() ? db::sqlDate(d) : u"null"_s;
            };
            rows << u"("_s
                        + QStringList{date(u"DATADOCUMENTO"_s), db::quote(txt(ledger, u"NUMERODOCUMENTO"_s)), date(u"DATAVENCIMENTO"_s),
                                      db::sqlNumber(num(ledger, u"VALORPREVISTO"_s)), db::quote(txt(ledger, u"DOCUMENTO"_s)),
                                      db::quote(txt(ledger, u"NF"_s)), db::quote(txt(ledger, u"CLIENTE"_s)),
                                      db::quote(txt(ledger, u"CLIENTECONTA"_s)), db::quote(finance::slipPayerBlock(customer, finance::SlipPayerForm::Document))}
                              .join(u',')
                        + u')';
        }
        ledger.first();
    }
    hub_.sql().ClearWorkTable(u"boleto"_s, u"Tmp"_s);
    if (!rows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into boleto (DataDocumento,NumeroDocumento,DataVencimento,ValorPrevisto,Documento,nf,Cliente,"
                              "ClienteConta,Complemento) values "_s
                              + rows.join(u','));

    showMinimized();
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {}, this, u"Emitir Boleto Bancário"_s);
    showMaximized();
    DbgRecPag->setFocus();
}

} // namespace stock::internal
