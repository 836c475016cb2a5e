// "Carta Rápido": the order or budget on screen as plain text 80 columns
// wide, straight to the raw printer (the fast print of a dot-matrix
// printer); no preview, no page layout.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "workshop/oficinainterno.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/print/rawoutput.h"
#include "platform/print/systemprinters.h"
#include "platform/print/textpages.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/auditlog.h"
#include "shell/routines/rawlines.h"
#include "shell/cfg.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLabel>
#include <algorithm>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// Turns the document on screen into a list of text lines and hands that list to the chosen
// printer. linhasCartaRapido reads the header, item and payment datasets shared through db_, adds
// small queries of its own for the customer and the object, and returns the lines without
// printing. CartaRapido then follows one of three paths: raw output, a refusal when the printer is
// not installed, or the same lines set on pages or in a PDF. The columns are kept by counting
// characters, so a change to a cell's width has to keep the 80-column sum.
constexpr int kLargura = 80;

// A zero or negative count gives an empty string, so callers can pass a width minus a text's
// length without checking which is larger.
QString brancos(int n) { return n > 0 ? QString(n, u' ') : QString(); }
QString tracos() { return QString(kLargura, u'-'); }
// The left margin is half of what the text leaves free, rounded down: 20 characters get 30 blanks,
// 21 get 29. A text longer than the line gets no margin and is not cut.
QString centrado(const QString& texto) { return brancos((kLargura - int(texto.size())) / 2) + shell::RemoveAccents(texto); }

} // namespace

QStringList TOficinaServico::linhasCartaRapido()
{
    db::Query& os = db_->Os;
    db::Query& itens = db_->OsDetalhe;
    db::Query& ledger = db_->RecPag;
    const QString moeda = cfg::get(hub_.settings, cfg::GlobalMoeda);
    const auto n = [](double v) { return shell::FormatNumberText(v, 2); };
    // A closed or empty query gives an empty text, so an unregistered customer or object still
    // prints its captions with nothing after them.
    const auto tx = [](const db::Query& q, const QString& campo) { return q.isOpen() && !q.isEmpty() ? q.textOf(campo) : QString(); };

    QStringList l;
    l << QString(QChar(0x0F)) + u' ' << u" "_s;
    l << centrado(cfg::get(hub_.settings, cfg::NomeEmpresa)) << centrado(cfg::get(hub_.settings, cfg::EnderecoEmpresa1))
      << centrado(cfg::get(hub_.settings, cfg::EnderecoEmpresa2)) << u" "_s;
    // Only TIPO 3 takes the budget's title; every other value, an empty one included, prints as a
    // service order.
    l << centrado(os.textOf(u"TIPO"_s).trimmed() == u"3"_s ? config_.orcamentoTitulo : config_.servicoTitulo) << tracos();
    const QString dataHora = cfg::get(hub_.settings, cfg::DataHoraDisplay);
    const qsizetype branco = dataHora.indexOf(u' ');
    // The cut starts at the blank itself, so six characters are the blank and the hour with its
    // minutes: "01/02/2030 14:35:10" gives " 14:35". Without a blank there is no hour to print.
    const QString hora = branco >= 0 ? dataHora.mid(branco, 6) : QString();
    l << u" Data: "_s + cfg::get(hub_.settings, cfg::DataDisplay) + u" Hora:"_s + hora + u"  Numero:"_s + tx(os, u"NUMERO"_s)
             + u" Operador:"_s + os.textOf(u"VENDEDOR"_s);
    l << u" Cliente :"_s + shell::RemoveAccents(os.textOf(u"CLIENTE"_s)).trimmed();
    db::Query cliente(&hub_.ZivaraRede);
    cliente.open(u"select fonecomercial,foneresidencial from cliente where fantasia="_s + db::quote(os.textOf(u"CLIENTE"_s))
                 + u" limit 1"_s);
    l << u" Fone Com:"_s + tx(cliente, u"FONECOMERCIAL"_s) + u" Fone Res:"_s + tx(cliente, u"FONERESIDENCIAL"_s);
    l << u"---------------------------- Defeito Reclamado----------------------------------"_s;
    // The complaint is cut to one line's width first and cleaned afterwards, so no more than its
    // first 80 characters reach the paper.
    l << shell::RemoveAccents(os.textOf(u"DEFEITORECLAMADO"_s).left(kLargura)).trimmed();
    if (const QString previsao = os.textOf(u"PREVISAOSERVICO"_s); !previsao.isEmpty())
        l << u"Previsao:"_s + previsao;
    l << tracos();

    const QString placa = os.textOf(u"PLACA"_s);
    if (!placa.isEmpty()) {
        // The plate's caption decides for the whole block.
        if (!LbPlaca->text().isEmpty()) {
            db::Query v(&hub_.ZivaraRede);
            v.open(u"select * from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s);
            // The order of these pairs is the order on paper. The caption comes from the screen's
            // label and the value from the register's column, so a shop that renames a label sees
            // the new word printed too.
            const std::pair<QLabel*, const char*> pares[] = {{LbPlaca, "PLACA"}, {LbMarca, "MARCA"}, {LbModelo, "MODELO"}, {LbAno, "ANO"},
                                                             {LbCor, "COR"},     {LbChassi, "CHASSI"}, {LbDescricao, "DESCRICAO"}};
            for (const auto& [rotulo, campo] : pares)
                l << shell::RemoveAccents(rotulo->text() + u":  "_s + tx(v, QString::fromLatin1(campo)));
        }
        l << tracos();
    }

    l << u"|  Codigo   | Qtde |            Descricao              |Und|Preco "_s + moeda + u"| Total "_s + moeda + u" |"_s << tracos();
    if (itens.isOpen())
        for (itens.first(); !itens.eof(); itens.next()) {
            const QString codigo = itens.textOf(u"CODIGO"_s), qtde = itens.textOf(u"QTDE"_s), descricao = itens.textOf(u"DESCRICAO"_s),
                          unidade = itens.textOf(u"UNIDADE"_s);
            // Each cell at its width, whatever its text: an accent-free
            // description loses its quotes and leading blanks, a long code
            // or unit is cut, an amount too wide drops its thousands' dots.
            const auto texto = [](const QString& t, int largura) { return t.left(largura) + brancos(largura - int(t.left(largura).size())); };
            // An amount is aligned to the right and gives up its dots before its digits:
            // "1.234.567,89" has 12 characters and becomes "1234567,89", which fills a cell of 10.
            // One that is still too wide is printed whole and pushes the bar to the right, because
            // a cut amount would read as another value.
            const auto valor = [](QString t, int largura) {
                if (t.size() > largura)
                    t.remove(u'.');
                return brancos(largura - int(t.size())) + t;
            };
            // Cells of 11, 6, 35, 3, 8 and 10 characters make 73, and the seven bars bring the
            // line to 80. The price shown is the unit price less the unit's discount, while the
            // total is the stored one and is not worked out again here.
            l << u"|"_s + texto(codigo, 11) + u'|' + texto(qtde, 6) + u'|' + texto(shell::RemoveAccents(descricao), 35) + u'|'
                     + texto(unidade, 3) + u'|' + valor(n(itens.numberOf(u"PRECOVENDA"_s) - itens.numberOf(u"VLDESCONTO"_s)), 8) + u'|'
                     + valor(n(itens.numberOf(u"TOTAL"_s)), 10) + u'|';
        }
    l << tracos();
    const double desconto = shell::ParseFloatText(os.textOf(u"DESCONTOTOTAL"_s));
    // The discount is named only when it is above zero; the amount to pay is the header's stored
    // total in both cases, with nothing subtracted here.
    const QString totais = desconto > 0 ? u"Desconto: "_s + n(desconto) + u" Total a  Pagar: "_s + n(os.numberOf(u"TOTAL"_s))
                                        : u"Total a Pagar: "_s + n(os.numberOf(u"TOTAL"_s));
    l << brancos(kLargura - int(totais.size())) + totais << tracos();
    bool pagamentos = false;
    if (ledger.isOpen()) {
        // A negative setting counts as no decimals, so the formatter is not asked for fewer than
        // zero places.
        const int decimais = std::max(0, int(cfg::get(hub_.settings, cfg::Decimais)));
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            l << u"  Em "_s + shell::RemoveAccents(ledger.textOf(u"FORMAPAGAMENTO"_s)) + u' ' + moeda + u':'
                     + shell::FormatNumberText(ledger.numberOf(u"VALORPREVISTO"_s), decimais);
            pagamentos = true;
        }
        // The payments dataset is shared with the rest of the screen, so the walk ends by putting
        // it back on its first row.
        ledger.first();
    }
    // The closing rule belongs to the payment lines; without any, it would stand directly under
    // the total's own rule.
    if (pagamentos)
        l << tracos();
    l << QString() << os.textOf(u"OBSERVACAO"_s);
    for (int i = 0; i < 5; ++i)
        l << QString();
    return l;
}

void TOficinaServico::CartaRapido()
{
    // The lines are built once, before the printer is looked at, so every path below prints the
    // same text.
    const QStringList linhas = linhasCartaRapido();
    // With no document loaded, the messages and the title use the number typed in the box.
    const QString numeroOs = db_->Os.isOpen() && !db_->Os.isEmpty() ? db_->Os.textOf(u"NUMERO"_s) : numero();
    const QString titulo = u"Carta Rápido "_s + numeroOs;
    const auto avisa = [this](const QString& texto, const QString& legenda) {
        ui::ShowMessageBox(nick() + texto, legenda, u"OK"_s, 0, ui::clRed);
    };
    const QString escolhida = print::currentPrinter().trimmed();
    // A printer that takes raw text (a dot-matrix queue, a port) prints the
    // 80 columns as they stand.
    if (!escolhida.isEmpty() && print::openRawTarget(escolhida)) {
        // A failure here is reported and the run still ends: the job does not move on to the page
        // path, which would send the same paper by another way without the user asking.
        if (!shell::rawtext::printLinesTo(hub_, escolhida, titulo, linhas))
            avisa(u", a Carta Rápido da Ordem ["_s + numeroOs + u"] não foi impressa na impressora ["_s + escolhida + u"]: "_s
                      + hub_.printers().PrintDos->lastError()
                      + u". Verifique se a impressora está ligada e com papel e imprima de novo em F9 Imprimir."_s,
                  u"Atenção"_s);
        return;
    }
    // The PDF printer's own name is let through, since printReport takes it as a destination
    // whether or not the system lists such a printer.
    if (!escolhida.isEmpty() && escolhida != print::pdfPrinterName() && !print::isInstalled(escolhida)) {
        avisa(u", a Carta Rápido da Ordem ["_s + numeroOs + u"] não foi impressa: a impressora ["_s + escolhida
                  + u"] não está instalada nesta máquina. Escolha a impressora no botão Impressora do painel F9 Imprimir, "
                    "ou instale-a no administrador de impressoras do Sistema Operacional."_s,
              u"Atenção"_s);
        return;
    }
    // No raw printer: the same lines on pages of the chosen printer, or in a
    // PDF file when none is chosen.
    const QString destino = escolhida.isEmpty() ? print::pdfPrinterName() : escolhida;
    print::TextPages paginas(linhas);
    QString motivo;
    // The reason is added to the message only when printReport filled it in; the advice then
    // depends on the destination, a folder to check for the PDF and a printer to check otherwise.
    if (!print::printReport(paginas, destino, &motivo)) {
        avisa(u", a Carta Rápido da Ordem ["_s + numeroOs + u"] não foi impressa em ["_s + destino + u"]"_s
                  + (motivo.isEmpty() ? QString() : u": "_s + motivo)
                  + (destino == print::pdfPrinterName() ? u". Verifique se a pasta ["_s + print::pdfFolder() + u"] pode ser gravada."_s
                                                         : u". Verifique a impressora e imprima de novo em F9 Imprimir."_s),
              u"Atenção"_s);
        return;
    }
    // This entry is written only after printReport succeeded, so a refused or failed page print
    // leaves none from this method.
    hub_.auditLog().WriteAuditLog(u"Impressão"_s, titulo + u" impresso em "_s + destino);
    if (destino == print::pdfPrinterName())
        ui::ShowMessageBox(nick() + u", não há impressora de texto: a Carta Rápido da Ordem ["_s + numeroOs
                               + u"] foi gravada no arquivo PDF ["_s + print::lastPdfFile()
                               + u"]. Para imprimi-la numa impressora, escolha-a no botão Impressora do painel F9 Imprimir."_s,
                           u"Informação"_s, u"OK"_s, 0, ui::clYellow);
}

} // namespace workshop::internal
