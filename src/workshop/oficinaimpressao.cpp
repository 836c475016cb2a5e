// The print panel of the workshop screen ("F9 Imprimir", also run at the end
// of a payment): the user picks a page document or a roll document and
// presses "&Preview" or "&Imprimir"; pending edits are written, then the
// chosen document runs: a page note, an invoice, the field-service papers,
// the raw text on a dot-matrix or a roll printer, or the e-mail panel.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "workshop/oficinainterno.h"
#include "platform/db/query.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/menu/screens.h"
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <iterator>

namespace workshop::internal {

using namespace Qt::StringLiterals;

namespace {

// Which records a document prints: any, orders and budgets, or orders only.
enum class Guarda { Nenhuma, OrdemOuOrcamento, SoOrdem };

struct TipoImpresso {
    const char* texto;
    Guarda guarda;
    const char* chave;
};

// In the order they are tried; a text matches exactly.
constexpr TipoImpresso kPaginas[] = {
    {"Certificado de Garantia", Guarda::OrdemOuOrcamento, "TPrintGarantia.ColocaDadosGarantia"},
    {"Certificado de Garantia CCE", Guarda::OrdemOuOrcamento, "TPrintCce.ColocaDadosCce"},
    {"Serviço Aberto com via pro Cliente com Produtos", Guarda::OrdemOuOrcamento,
     "TNotaA5DuplaProduto.ColocaDadosOsAbertaDuplaProduto"},
    {"Serviço Aberto com via pro Cliente com Linhas em Baixo", Guarda::OrdemOuOrcamento, "TNotaA5Dupla2.ColocaDadosOsAbertaDupla2"},
    {"Serviço Aberto com via pro Cliente", Guarda::OrdemOuOrcamento, "TNotaA5Dupla.ColocaDadosOsAbertaDupla"},
    {"Serviço Aberto com via pro Cliente sem Linhas", Guarda::OrdemOuOrcamento,
     "TNotaA5DuplaSemLinha.ColocaDadosOsAbertaDuplaSemLinha"},
    {"Serviço Aberto", Guarda::OrdemOuOrcamento, "TNotaA5LetterAberto.ColocaDadosOsAberta"},
    {"Serviço Aberto sem Linhas", Guarda::OrdemOuOrcamento, "TNotaA5LetterAberto.ColocaDadosOsAberta"},
    {"Serviço Concluído", Guarda::OrdemOuOrcamento, "TNotaA5LetterFechado.ColocaDadosOsFechada"},
    {"Nota serviço concluído sem valores", Guarda::OrdemOuOrcamento, "TNotaA5LetterFechado.ColocaDadosOsFechada"},
    {"Nota serviço concluído só com valor total", Guarda::OrdemOuOrcamento, "TNotaA5LetterFechado.ColocaDadosOsFechada"},
    {"Recibo de Entrega", Guarda::OrdemOuOrcamento, "TNotaA5LetterAberto.ColocaDadosReciboEntrega"},
    {"Nota Simples com Matéria Prima", Guarda::Nenhuma, "TA5MateriaPrima.ColocaDadosMateriaPrima"},
    {"Nota Fiscal de Serviços", Guarda::Nenhuma, "TOficinaServico.NotaFiscalServicos"},
    {"Ordem de Serviço Frente e Verso", Guarda::Nenhuma, "TOficinaServico.OrdemFrenteVerso"},
    {"Carta Rápido", Guarda::OrdemOuOrcamento, "TOficinaServico.CartaRapido"},
    {"Nota de Serviço Zivara", Guarda::SoOrdem, "TVxNotaServico"},
    {"Nota Fiscal de Serviços e Produtos", Guarda::Nenhuma, "TOficinaServico.NotaFiscalServicoProduto"},
    {"Nota Fiscal de Produtos e Serviços", Guarda::Nenhuma, "TOficinaServico.NotaFiscalProdutoServico"},
};
constexpr TipoImpresso kBobinas[] = {
    {"Ordem de Serviço ( Bobina )", Guarda::OrdemOuOrcamento, "TOficinaServico.OrdemBobina"},
    {"Recebimento de Equipamento ( Bobina )", Guarda::OrdemOuOrcamento, "TOficinaServico.RecebimentoBobina"},
    {"Recibo de Chamado Técnico ( Bobina )", Guarda::Nenhuma, "TOficinaServico.ChamadoBobina"},
    {"Ordem de Serviço Externa ( Bobina )", Guarda::OrdemOuOrcamento, "TOficinaServico.OrdemExternaBobina"},
};
// The documents whose filler moves through the items: the grid is reloaded after them.
constexpr const char* kRecarregam[] = {"Certificado de Garantia", "Serviço Aberto com via pro Cliente com Produtos",
                                        "Serviço Concluído", "Nota serviço concluído sem valores",
                                        "Nota serviço concluído só com valor total"};

// The invoices, whose number is proposed before anything is written.
constexpr const char* kNotasFiscais[] = {"Nota Fiscal de Serviços", "Nota Fiscal de Serviços e Produtos",
                                         "Nota Fiscal de Produtos e Serviços"};

bool passa(Guarda g, const QString& tipo)
{
    switch (g) {
    case Guarda::Nenhuma: return true;
    case Guarda::OrdemOuOrcamento: return tipo == u"0"_s || tipo == u"3"_s;
    case Guarda::SoOrdem: return tipo == u"0"_s;
    }
    return false;
}

QString escolhido(const QListWidget* lista)
{
    const QListWidgetItem* item = lista->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace

void TOficinaServico::buildPrintButtons()
{
    Preview = ui::button(PnImpressao, u"Preview"_s, u"&Preview"_s);
    Imprimir = ui::button(PnImpressao, u"Imprimir"_s, u"&Imprimir"_s);
    DefineImpressora = ui::button(PnImpressao, u"DefineImpressora"_s, u"Impressora"_s);
    DefineImpressora->setToolTip(u"Escolher Impressora"_s);
    SaidaImpressao = ui::button(PnImpressao, u"SaidaImpressao"_s, u"Esc"_s);
    connect(Preview, &QPushButton::clicked, this, [this] { guard([this] { PreviewClick(true); }); });
    connect(Imprimir, &QPushButton::clicked, this, [this] { guard([this] { PreviewClick(false); }); });
    connect(DefineImpressora, &QPushButton::clicked, this,
            [this] { guard([this] { hub_.printers().ShowPrinterChoice(); }); });
    connect(SaidaImpressao, &QPushButton::clicked, this, [this] { SaidaImpressaoClick(); });
}

void TOficinaServico::ImprimirNotaClick()
{
    mostrarPainel(PnImpressao);
    TipoImpressao->setFocus();
}

void TOficinaServico::SaidaImpressaoClick()
{
    OsNumero->setFocus();
    for (QWidget* p : {static_cast<QWidget*>(PnImpressao), static_cast<QWidget*>(PnCupom), static_cast<QWidget*>(PnEmail)})
        fecharPainel(p);
}

void TOficinaServico::PreviewClick(bool preview)
{
    const QString pagina = escolhido(TipoImpressao), bobina = escolhido(TipoImpressaoBobina);
    // An invoice's number first: one that cannot be built stops here.
    QString numeroNota;
    for (const char* nf : kNotasFiscais)
        if (pagina == QString::fromUtf8(nf))
            numeroNota = numeroNotaFiscal(pagina);
    fecharPainel(PnImpressao);
    fecharPainel(PnEmail);
    db::Query& os = db_->Os;
    db::Query& itens = db_->OsDetalhe;
    // A started item row without a product is dropped; the rest is written.
    if (itens.isOpen() && db::editing(itens) && itens.textOf(u"CODIGO"_s).trimmed().isEmpty())
        itens.cancel();
    for (db::Query* d : {&itens, &os})
        if (d->isOpen() && db::editing(*d))
            d->post();
    // The hourglass while the documents are made; the arrow again however the run ends.
    const ui::WaitCursor espera;
    if (pagina == u"Ordem de Serviço / Orçamento via Email"_s) {
        mostrarPainel(PnEmail);
        AtencaoDe->setFocus();
        ui::quietAbort();
    }
    const QString tipo = os.isOpen() ? os.textOf(u"TIPO"_s).trimmed() : QString();
    const auto roda = [&](const TipoImpresso& t) {
        if (!passa(t.guarda, tipo))
            return;
        const QString texto = QString::fromUtf8(t.texto);
        const QString chave = QString::fromLatin1(t.chave);
        if (chave == u"TOficinaServico.CartaRapido"_s)
            CartaRapido();
        else if (chave == u"TOficinaServico.OrdemFrenteVerso"_s)
            OrdemFrenteVerso();
        else if (chave == u"TVxNotaServico"_s)
            NotaServicoZivara();
        else if (chave.endsWith(u"Bobina"_s))
            ImprimirBobina(texto);
        else if (std::any_of(std::begin(kNotasFiscais), std::end(kNotasFiscais),
                             [&](const char* nf) { return texto == QString::fromUtf8(nf); }))
            prepararNotaFiscal(texto, numeroNota);
        else if (imprimirNota(texto, preview ? u"V"_s : u"P"_s)) {
        } else
            shell::Screens::open(hub_, QString::fromLatin1(t.chave), {preview ? u"V"_s : u"P"_s}, this);
        for (const char* r : kRecarregam)
            if (pagina == QString::fromUtf8(r))
                ui::runGuarded([this] { db_->MontaDetalhe(colunaOrdem_, ordem_); });
    };
    for (const TipoImpresso& t : kPaginas)
        if (!pagina.isEmpty() && pagina == QString::fromUtf8(t.texto))
            roda(t);
    for (const TipoImpresso& t : kBobinas)
        if (!bobina.isEmpty() && bobina == QString::fromUtf8(t.texto))
            roda(t);
    SaidaImpressaoClick();
}

} // namespace workshop::internal
