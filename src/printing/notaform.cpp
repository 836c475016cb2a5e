// What the simple notes build their reports with.
#include "printing/notaform.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"

namespace printing {

using namespace Qt::StringLiterals;

// The result refers into the vector itself, so a caller can change the column in place, but only
// until the vector grows or is destroyed. With duplicate names the first one wins.
NotaColuna& colunaDe(std::vector<NotaColuna>& colunas, const QString& name)
{
    for (NotaColuna& c : colunas)
        if (c.name == name)
            return c;
    // An unknown name gets this shared dummy, so writes to it reach no column. It is reset at each
    // miss, which also clears what an earlier miss wrote through its reference.
    static NotaColuna none;
    none = NotaColuna{};
    return none;
}

namespace internal {

report::BandField notaTexto(const QString& name, const QString& value, double left, double top, double width)
{
    report::BandField f;
    f.name = name;
    f.text = value;
    f.left = left;
    f.top = top;
    f.width = width;
    return f;
}

// Title and value take the same left, width and alignment, so they line up: at scale 0.5 a column
// at 40, 20 wide, lands at 20, 10 wide. A hidden column adds neither field and its gap stays open.
// Only horizontal measures are scaled.
void notaColunas(report::BandedReport& r, const std::vector<NotaColuna>& colunas, double scale, double top, double height)
{
    for (const NotaColuna& c : colunas) {
        if (!c.visible)
            continue;
        report::BandField title = notaTexto(u"Lb"_s + c.name, c.caption, c.left * scale, top, c.width * scale);
        title.align = c.align;
        r.pageChild.fields.push_back(title);
        report::BandField value;
        value.name = u"Qr"_s + c.name;
        value.field = c.field;
        value.left = c.left * scale;
        value.width = c.width * scale;
        value.align = c.align;
        value.format = c.format;
        r.detailBand.fields.push_back(value);
    }
    r.detailBand.height = height;
}

std::shared_ptr<report::BandedReport> notaCabecalho(const QString& empresa, const QString& mensagem, const QString& dados,
                                                    const QImage& imagem, int decimals)
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = empresa;
    r->subtitle = mensagem.trimmed();
    r->thirdTitle = dados.trimmed();
    r->picture = imagem;
    r->decimals = decimals;
    return r;
}

std::shared_ptr<report::BandedReport> notaCabecalhoJunto(const QString& empresa, const QString& primeiro, const QString& segundo,
                                                         const QString& terceiro, const QImage& imagem, int decimals)
{
    // When the second text is empty the join leaves two trailing spaces, which notaCabecalho trims
    // off.
    auto r = notaCabecalho(empresa, QStringList{primeiro, segundo}.join(u"  "_s), terceiro, imagem, decimals);
    // Set again because notaCabecalho trimmed it; here the title keeps its outer spaces.
    r->thirdTitle = terceiro;
    return r;
}

// Does not move down, so several texts can share a line until proxima is called.
void NotaRodape::texto(const QString& name, const QString& value, double left, double width)
{
    fields.push_back(notaTexto(name, value, left, top, width));
}

void NotaRodape::total(const QString& name, const QString& label, const QString& value, double left, double labelWidth,
                       double valueWidth)
{
    texto(u"Lb"_s + name, label, left, labelWidth);
    texto(name, value, left + labelWidth, valueWidth);
    // Relies on the amount being the field pushed last. With the default places the caption spans
    // 110 to 160 and the amount 160 to 190.
    fields.back().align = report::Align::Right;
    proxima();
}

// Leaves the line open: its texts end at 85, so a total at its default 110 fits beside them.
void NotaRodape::itensVolumes(const QString& quantity)
{
    texto(u"QtdeItens"_s, u"Qtde Itens "_s + quantity, 0, 40);
    texto(u"Volumes"_s, u"Volumes ______"_s, 45, 40);
}

void NotaRodape::responsavel(const QString& sellerName, const QString& seller, const QString& customerName,
                             const QString& customer)
{
    texto(sellerName, u"Responsável / Vendedor : "_s + seller, 0, 95);
    texto(customerName, customer, 100, 90);
    proxima();
}

void NotaRodape::vistoAceite()
{
    texto(u"QrVisto"_s, u"Data Recebimento: ____/____/______"_s, 0, 80);
    texto(u"QrAceiteCliente"_s, u"Aceite do Cliente: ______________________"_s, 90, 100);
    proxima();
}

void NotaRodape::memo(const QString& prefix, const QStringList& lines, double width)
{
    // An empty text still takes up a line and an index.
    for (int i = 0; i < lines.size(); ++i) {
        texto(prefix + QString::number(i), lines[i], 0, width);
        proxima();
    }
}

void notaEmpresa(shell::HubContext& hub, QImage& logo, QString& name, QString& message, QString& data)
{
    const QString file = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    // With no path set the caller's logo stays; a path that cannot be read replaces it with a null
    // image.
    if (!file.isEmpty())
        logo = QImage(file);
    name = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    message = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1);
    data = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2);
}

void notaLinhas(report::BandedReport& r, db::Query* rows)
{
    if (rows)
        r.load(*rows);
    else {
        // The load still runs without a bound query, on an empty one.
        db::Query none;
        r.load(none);
    }
}

} // namespace internal
} // namespace printing
