// The invoices of a service order: the number proposed for them, the order's
// lines staged in the scratch tables the invoice dialogs read (items in
// `detalhe`, services in `servico`, raw materials on none), the discount
// line, the tax totals, and the invoice dialog that completes and prints it.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "data/documentkinds.h"
#include "fiscal/api/taxrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include <QLineEdit>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// These texts are compared whole with the tipo the caller passes, so a change of wording here must
// be made wherever that tipo is chosen too.
const QString kServicos = u"Nota Fiscal de Serviços"_s;
const QString kServicosProdutos = u"Nota Fiscal de Serviços e Produtos"_s;
const QString kProdutosServicos = u"Nota Fiscal de Produtos e Serviços"_s;

// A row of values for an insert: each value quoted, numbers in SQL form.
QString valores(const QStringList& v) { return u"("_s + v.join(u',') + u')'; }

} // namespace

// Works the proposal out of the order's NF text and a counter. The service invoice counts on a
// column of its own, while other kinds share NumNotaFiscal. Both failures leave through
// quietAbort, so a caller that gets a string back has a number that passed the check.
QString TOficinaServico::numeroNotaFiscal(const QString& tipo)
{
    const QString nf = db_->Os.textOf(u"NF"_s);
    const std::optional<qint64> contador =
        shell::invoiceCounterFor(hub_.ZivaraRede, nf, tipo == kServicos ? u"NumNotaFiscalServico"_s : u"NumNotaFiscal"_s);
    // The counter is dereferenced just below, which relies on quietAbort not returning.
    if (!contador)
        ui::quietAbort();
    bool ok = true;
    const QString numero = shell::proposedInvoiceNumber(nf.trimmed(), *contador, &ok);
    if (!ok) {
        ui::ShowMessageBox(nick() + u" O Número ["_s + nf + u"] não é um número de Nota Fiscal Válido !!!"_s, u"Atenção..."_s, u"OK"_s, 0,
                           ui::clRed);
        // The focus has to move before the abort, as nothing after quietAbort runs.
        OsFiscal->setFocus();
        ui::quietAbort();
    }
    return numero;
}

// Stages the current order and opens the matching dialog. numeroNota is passed on as received,
// while the local numero is the order's own number, used to find its lines. With no order loaded
// it returns silently. The service invoice ends in its own branch, without a discount line or tax
// totals.
void TOficinaServico::prepararNotaFiscal(const QString& tipo, const QString& numeroNota)
{
    db::Query& os = db_->Os;
    if (!os.isOpen() || os.isEmpty())
        return;
    // Written as a negated comparison, so a zero total and a negative one are both refused.
    if (!(os.numberOf(u"TOTAL"_s) > 0)) {
        ui::ShowMessageBox(nick() + u" O Total está Zerado!!!  Verifique Por Favor."_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    const QString numero = os.textOf(u"NUMERO"_s), empresa = os.textOf(u"EMPRESA"_s);
    auto& sql = hub_.sql();
    // The order's lines as the grid orders them (raw materials at once
    // left out of the service invoice, which reads no product kinds).
    db::Query itens(&hub_.ZivaraRede);
    // A null converte compared with 'M' would give null and drop the line, hence the coalesce. The
    // order by recno fixes the sequence in which lines are staged and numbered below.
    itens.open(u"select * from osdet where Empresa="_s + db::quote(empresa) + u" and Numero="_s + db::quote(numero)
               + (tipo == kServicos ? u" and coalesce(converte,'')<>'M'"_s : QString()) + u" order by recno"_s);
    // These helpers read the row itens stands on, so they are meant for use inside the loops,
    // after the cursor has moved.
    const auto texto = [&](const char* c) { return db::quote(itens.textOf(QString::fromLatin1(c))); };
    const auto numeroDe = [&](const char* c) { return db::sqlNumber(itens.numberOf(QString::fromLatin1(c))); };
    // Stages the current line in detalhe. An empty recno leaves that column out of both the column
    // list and the values; otherwise it is put first in both. The discount is a parameter because
    // callers pass different columns, DESCONTO or VLDESCONTO.
    const auto linhaDetalhe = [&](const QString& recno, const QString& desconto) {
        QStringList v = {texto("CODIGO"),   texto("DETALHADA"), texto("SITTRIB"), texto("UNIDADE"),  numeroDe("QTDE"),
                         numeroDe("PRECOVENDA"), numeroDe("TOTAL"), numeroDe("ACRESCIMO"), desconto, numeroDe("ICMS"),
                         numeroDe("IPI"),    numeroDe("VLIPI"),  texto("EMPRESA"), texto("NUMERO")};
        if (!recno.isEmpty())
            v.prepend(recno);
        // The column names must keep the order in which v was filled, since the values are matched
        // by position.
        sql.ExecTmpSql(u"insert into detalhe ("_s + (recno.isEmpty() ? QString() : u"recno,"_s)
                       + u"codigo,detalhada,sittrib,unidade,qtde,precovenda,total,acrescimo,desconto,icms,ipi,vlipi,empresa,numero) values "_s
                       + valores(v));
    };
    // Looks up the current line's product by company and code. achou is false when the product is
    // missing or the query did not open, which the caller uses to tell this from a product whose
    // kind is blank.
    const auto tipoProduto = [&](bool* achou) {
        db::Query e(&hub_.ZivaraRede);
        e.open(u"select tipoproduto from estoque where Empresa="_s + db::quote(itens.textOf(u"EMPRESA"_s)) + u" and Codigo="_s
               + db::quote(itens.textOf(u"CODIGO"_s)) + u" limit 1"_s);
        *achou = e.isOpen() && !e.isEmpty();
        return *achou ? e.textOf(u"TIPOPRODUTO"_s) : QString();
    };
    const QString linhaDesconto = [&] {
        return u"Desconto Especial...:  "_s + cfg::text(hub_.settings, cfg::GlobalMoeda) + u' ';
    }();
    const int decimais = cfg::get(hub_.settings, cfg::Decimais);

    if (tipo == kServicos) {
        sql.ClearWorkTable(u"detalhe"_s, u"Tmp"_s);
        for (itens.first(); !itens.eof(); itens.next())
            linhaDetalhe({}, numeroDe("DESCONTO"));
        sql.ExecLocalSql(u"update confignsf set NomeServico="_s + db::quote(u"Prestação de Serviço "_s + numero));
        // The company joins the dialog's queries only when several companies are in use. The line
        // query above filters by company in either case.
        const QString porEmpresa = cfg::get(hub_.settings, cfg::MultiEmpresa) ? u" and Empresa="_s + db::quote(empresa) : QString();
        shell::Screens::open(shell::ScreenRequest{
            hub_, printing::screens::NotaServicoShow,
            {tipo, data::kind::ServiceOrder, numeroNota, cfg::text(hub_.settings, cfg::DataDisplay), QString(),
             u"select * from os where Numero="_s + db::quote(numero) + porEmpresa,
             u"select * from osdet where Numero="_s + db::quote(numero) + porEmpresa + u" and coalesce(Converte,'')<>'M'"_s},
            this, nullptr, u"Nota Fiscal"_s});
        return;
    }

    // Goods and services: by the product's kind, raw materials on neither.
    const bool servicosPrimeiro = tipo == kServicosProdutos;
    // Starts from the order's discount and grows by unit discount times quantity on the
    // non-service lines. An order discount of 10 and a goods line of 4 units with 2.50 off each
    // give 20.
    double desconto = os.numberOf(u"DESCONTOTOTAL"_s);
    int produtos = 0, servicos = 0;
    sql.ClearWorkTable(u"servico"_s, u"Tmp"_s);
    sql.ClearWorkTable(u"detalhe"_s, u"Tmp"_s);
    // The tables swap roles with the kind of invoice. Services first puts services in detalhe and
    // the remaining kinds in servico. Goods first puts products in detalhe and services in
    // servico, and drops lines of other kinds.
    for (itens.first(); !itens.eof(); itens.next()) {
        bool achou = false;
        const QString tipoLinha = tipoProduto(&achou);
        if (!achou || tipoLinha == u"Matéria Prima"_s)
            continue;
        if (servicosPrimeiro) {
            if (tipoLinha == u"Serviço"_s) {
                linhaDetalhe({}, numeroDe("DESCONTO"));
                continue;
            }
            // Counted before the insert, so recno starts at 1 without gaps for skipped lines, and
            // the discount line can take the next number.
            ++produtos;
            desconto += itens.numberOf(u"VLDESCONTO"_s) * itens.numberOf(u"QTDE"_s);
            sql.ExecTmpSql(u"insert into servico (recno,codigo,descricao,precovenda,total,iss,qtde,unidade) values "_s
                           + valores({QString::number(produtos), texto("CODIGO"), texto("DETALHADA"), numeroDe("PRECOVENDA"),
                                      numeroDe("TOTAL"), numeroDe("REDUCAOBASE"), numeroDe("QTDE"), texto("UNIDADE")}));
        } else if (tipoLinha == u"Produto"_s) {
            ++produtos;
            linhaDetalhe(QString::number(produtos), numeroDe("VLDESCONTO"));
            desconto += itens.numberOf(u"VLDESCONTO"_s) * itens.numberOf(u"QTDE"_s);
        } else if (tipoLinha == u"Serviço"_s) {
            ++servicos;
            sql.ExecTmpSql(u"insert into servico (recno,codigo,descricao,precovenda,total,qtde,unidade) values "_s
                           + valores({QString::number(servicos), texto("CODIGO"), texto("DETALHADA"), numeroDe("PRECOVENDA"),
                                      numeroDe("TOTAL"), numeroDe("QTDE"), texto("UNIDADE")}));
        }
    }
    if (desconto > 0) {
        // The mask gets as many zeros as the configured decimals: with 2 it is "#,##0.00", and a
        // discount of 20 closes the label as 20.00 in the local format.
        const QString linha = db::quote(linhaDesconto + shell::FormatMaskedNumber(u"#,##0."_s + QString(decimais, u'0'), desconto));
        if (servicosPrimeiro)
            // The service lines' table names its text `descricao`, which the invoice prints.
            sql.ExecTmpSql(u"insert into servico (recno,descricao) values "_s + valores({QString::number(produtos + 1), linha}));
        else
            sql.ExecTmpSql(u"insert into detalhe (detalhada) values "_s + valores({linha}));
    }
    // Lines the server refuses refuse the invoice, for taxes of 0 would be printed on it.
    fiscal::TaxTotals impostos;
    // Runs before the dialog opens, so a failed tax reading ends here with a message and no
    // invoice on screen.
    try {
        impostos = fiscal::TaxRules(hub_).CalculaIcmsOrFail(u"osdet"_s, os.textOf(u"CLIENTE"_s), empresa, numero);
    } catch (const fiscal::ReadFailure& f) {
        ui::ShowMessageBox(fiscal::invoiceNotOpened(f), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // The dialog takes these values by position. The two tax bases are truncated to decimals
    // before formatting, while the tax amounts are formatted as calculated.
    shell::Screens::open(shell::ScreenRequest{
        hub_, printing::screens::MostrarNotaFiscal,
        {numeroNota, empresa, servicosPrimeiro ? u"Oficina Servico Produto"_s : u"Oficina Produto Servico"_s,
         shell::FormatGeneral(shell::ParseFloatText(cfg::text(hub_.settings, cfg::IssPadrao))), shell::FormatGeneral(impostos.valorSubstituicao),
         shell::FormatGeneral(shell::TruncateToDecimals(impostos.baseSubstituicao)), u"0"_s, shell::FormatGeneral(impostos.valorIcms),
         shell::FormatGeneral(shell::TruncateToDecimals(impostos.baseIcms)), os.textOf(u"NATUREZA"_s), numero},
        this, nullptr, u"Nota Fiscal"_s});
}

} // namespace workshop::internal
