// The bank slips of the current document: one row of the scratch table
// `boleto` per ledger row (only the marked ones when the user marked any),
// each with its payer block, for the bank-slip form.
#include "stock/movement/internal.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QFrame>
#include <QSet>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The payer lines of a slip: name and CNPJ or CPF, then the collection
// address, or the main address when there is none.
QString payerBlock(const db::Query& c)
{
    const auto f = [&](const char* name) { return txt(c, QString::fromLatin1(name)); };
    QString first;
    const QString cnpj = f("cgc");
    if (!cnpj.isEmpty()) {
        const QString shown = shell::FormatCnpj(cnpj);
        if (f("nome") != f("fantasia"))
            first = f("nome") + u" ("_s + f("fantasia").left(10) + u")   CNPJ:"_s + shown;
        else
            first = f("nome") + u"  CNPJ:"_s + shown;
    } else {
        first = f("nome") + u"   CPF:"_s + shell::FormatCpf(f("cpf"));
    }
    const QString second = !f("enderecocob").isEmpty()
                               ? f("enderecocob") + u' ' + f("bairrocob") + u"\r\n"_s + f("cidadecob") + u" - "_s + f("ufcob")
                                     + u" - Cep:"_s + f("cepcob")
                               : f("logradouro") + u' ' + f("endereco") + u' ' + f("numero") + u' ' + f("bairro") + u"\r\n"_s
                                     + f("cidade") + u" - "_s + f("uf") + u" - Cep:"_s + f("cep");
    return first + u"\r\n"_s + second;
}

} // namespace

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
                                      db::quote(txt(ledger, u"CLIENTECONTA"_s)), db::quote(payerBlock(customer))}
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
