/*
 * Draws the program's button glyphs and logos in code and writes them as BMP files where none
 * exist. For a glyph, the file name is split into a base name and a size, the base name is looked
 * up in a table, and the icon found there is rendered from the desktop theme, tinted if asked, and
 * laid on the button colour. When a step yields no icon, a coloured badge with letters takes its
 * place. Logos are painted directly as text on a gradient. Drawing and saving are separate calls,
 * and the only state kept between calls is a few tables and the theme folder, each set on first
 * use.
 */
#include "admin/figuras.h"
#include "platform/os/files.h"
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace admin::internal {

namespace {

// Zero is also fully transparent, and the colours below all have alpha 0xFF, so "no colour" cannot
// be mistaken for one of them.
constexpr QRgb kNone = 0;
// The layout is 0xAARRGGBB: this one is opaque with red 0x1E, green 0x8C and blue 0x32.
constexpr QRgb kGreen = 0xFF1E8C32;
constexpr QRgb kRed = 0xFFC8281E;
constexpr QRgb kBlue = 0xFF1E50B4;
constexpr QRgb kNavy = 0xFF142864;
constexpr QRgb kOrange = 0xFFE67814;
constexpr QRgb kPurple = 0xFF783CA0;
constexpr QRgb kTeal = 0xFF14828C;
constexpr QRgb kBrown = 0xFF8C5A28;
constexpr QRgb kGrey = 0xFF8C8C8C;
constexpr QRgb kPink = 0xFFDC508C;

// Where a glyph's picture comes from: an icon of the desktop icon theme,
// painted over in one colour when `colour` is set (the theme's action icons
// are single-coloured), or, with no icon, a badge of `letters` in `colour`.
struct GlyphSource {
    // Null means there is no theme icon and the badge is drawn at once.
    const char* icon;
    // The tint of an icon or the fill of a badge. With kNone the icon keeps its own colours, while
    // a badge falls back to navy.
    QRgb colour = kNone;
    // Must not be null, because DrawGlyph reads its first character. Empty means the badge takes
    // its letters from the glyph's name.
    const char* letters = "";
};

// Each glyph by its name without the size digits.
const QHash<QString, GlyphSource>& sources()
{
    // Keys must be lower case and free of a trailing 19, 22 or 48, since that is what
    // parseGlyphName produces; a key "data48" would never be found. An entry with only an icon,
    // such as {"clock"}, keeps the icon's colours and has no letters of its own. Being static, the
    // table outlives the iterators callers take from it.
    static const QHash<QString, GlyphSource> table = {
        {QStringLiteral("deliveryconcluido"), {"task-complete", kGreen}},
        {QStringLiteral("deliveryfazendo"), {"kteatime"}},
        {QStringLiteral("deliveryviajando"), {"car", kBlue}},
        {QStringLiteral("deliverynovopedido"), {"task-new", kPurple}},
        {QStringLiteral("logoingresso"), {"tag", kPurple}},
        {QStringLiteral("fastfood"), {"drink-beer"}},
        {QStringLiteral("procedimento"), {"view-task", kTeal}},
        {QStringLiteral("atualiza"), {"system-software-update"}},
        {QStringLiteral("micro"), {"computer"}},
        {QStringLiteral("relogio"), {"clock"}},
        {QStringLiteral("rapidez"), {"kt-speed-limits", kOrange}},
        {QStringLiteral("logoservico"), {"tools"}},
        {QStringLiteral("logoproducao"), {"run-build", kGreen}},
        {QStringLiteral("logobens"), {"view-financial-account-asset", kBrown}},
        {QStringLiteral("logotelemarketing"), {"call-outgoing"}},
        {QStringLiteral("avancar"), {"go-next", kBlue}},
        {QStringLiteral("certificado"), {"view-certificate"}},
        {QStringLiteral("sql"), {"application-sql"}},
        {QStringLiteral("camera"), {"camera-photo"}},
        {QStringLiteral("corpo"), {"user-identity", kTeal}},
        {QStringLiteral("dente"), {nullptr, kTeal, "OD"}},
        {QStringLiteral("retornar"), {"go-previous", kBlue}},
        {QStringLiteral("util"), {"preferences-other"}},
        {QStringLiteral("modulo"), {"plugins", kBlue}},
        {QStringLiteral("etiqueta"), {"tag"}},
        {QStringLiteral("info"), {"dialog-information"}},
        {QStringLiteral("alterar"), {"document-edit", kOrange}},
        {QStringLiteral("contagem"), {"format-list-ordered", kGreen}},
        {QStringLiteral("handset"), {"call-start"}},
        {QStringLiteral("imtrue"), {"dialog-ok-apply", kGreen}},
        {QStringLiteral("logocinelar"), {"media-optical-video"}},
        {QStringLiteral("logopetrax"), {nullptr, kOrange, "P"}},
        {QStringLiteral("logocobranca"), {"wallet-open", kRed}},
        {QStringLiteral("logotelmora"), {"internet-telephony"}},
        {QStringLiteral("logosorvani"), {"food", kPink}},
        {QStringLiteral("logofinanceiro"), {"kmymoney"}},
        {QStringLiteral("logocaixa"), {"view-financial-account-cash", kGreen}},
        {QStringLiteral("imfalse"), {"dialog-cancel", kRed}},
        {QStringLiteral("venda"), {"amarok_cart_add", kBlue}},
        {QStringLiteral("f3dbedit"), {"edit-find", kBlue}},
        {QStringLiteral("cancela"), {"dialog-cancel", kRed}},
        {QStringLiteral("calculo"), {"accessories-calculator"}},
        {QStringLiteral("stop"), {"process-stop"}},
        {QStringLiteral("envelope"), {"mail-message"}},
        {QStringLiteral("go"), {"go-next", kGreen}},
        {QStringLiteral("impfiscal"), {"document-print-direct"}},
        {QStringLiteral("usuario"), {"user", kBlue}},
        {QStringLiteral("recebido"), {"mail-receive", kGreen}},
        {QStringLiteral("custodia"), {"wallet-closed", kBrown}},
        {QStringLiteral("autofalante"), {"audio-volume-high"}},
        {QStringLiteral("obs"), {"note"}},
        {QStringLiteral("casa"), {"go-home"}},
        {QStringLiteral("captura"), {"document-import", kTeal}},
        {QStringLiteral("btbugs"), {"tools-report-bug"}},
        {QStringLiteral("msdos"), {"utilities-terminal"}},
        {QStringLiteral("setup"), {"system-software-install"}},
        {QStringLiteral("proibido"), {"emblem-unavailable"}},
        {QStringLiteral("durediv"), {nullptr, kPurple, "D"}},
        {QStringLiteral("sinalo"), {"view-conversation-balloon", kTeal}},
        {QStringLiteral("ponto"), {"chronometer", kGreen}},
        {QStringLiteral("cores"), {"preferences-desktop-color"}},
        {QStringLiteral("fonte"), {"preferences-desktop-font"}},
        {QStringLiteral("email"), {"internet-mail"}},
        {QStringLiteral("pdf"), {"application-pdf"}},
        {QStringLiteral("html"), {"text-html"}},
        {QStringLiteral("excel"), {"x-office-spreadsheet"}},
        {QStringLiteral("internet"), {"internet-web-browser"}},
        {QStringLiteral("naofumante"), {"dialog-cancel", kGrey}},
        {QStringLiteral("profissao"), {"user-properties", kBrown}},
        {QStringLiteral("smile"), {"face-smile"}},
        {QStringLiteral("rivuna"), {"folder-sync", kPurple}},
        {QStringLiteral("bomba"), {nullptr, kRed, "B"}},
        {QStringLiteral("fornec"), {"view-institution", kBrown}},
        {QStringLiteral("cozinhando"), {"kteatime"}},
        {QStringLiteral("limpar"), {"edit-clear"}},
        {QStringLiteral("direitos"), {"preferences-security"}},
        {QStringLiteral("pasta"), {"folder"}},
        {QStringLiteral("devezi"), {nullptr, kGrey, "DV"}},
        {QStringLiteral("balcao"), {"amarok_cart_view", kGreen}},
        {QStringLiteral("backup"), {"preferences-system-backup"}},
        {QStringLiteral("tabela"), {"table", kBlue}},
        {QStringLiteral("dolar"), {"format-currency", kGreen}},
        {QStringLiteral("ordenar"), {"view-sort-ascending", kBlue}},
        {QStringLiteral("restaura"), {"document-revert", kBrown}},
        {QStringLiteral("carro"), {"car", kBlue}},
        {QStringLiteral("indicador"), {"office-chart-line", kOrange}},
        {QStringLiteral("rejeitado"), {"emblem-error"}},
        {QStringLiteral("carne"), {"document-multiple", kBlue}},
        {QStringLiteral("mestre"), {"rating", kBlue}},
        {QStringLiteral("check"), {"checkmark", kGreen}},
        {QStringLiteral("clipot"), {"system-users", kOrange}},
        {QStringLiteral("agendavisita"), {"appointment-new", kGreen}},
        {QStringLiteral("climkt"), {"tag-people", kPurple}},
        {QStringLiteral("telefone"), {"phone"}},
        {QStringLiteral("posvenda"), {"call-incoming", kGreen}},
        {QStringLiteral("standby"), {"system-suspend", kGrey}},
        {QStringLiteral("oficina"), {"tools", kOrange}},
        {QStringLiteral("impressora"), {"printer"}},
        {QStringLiteral("moto"), {"car", kRed}},
        {QStringLiteral("refrigera"), {"temperature-cold"}},
        {QStringLiteral("ip"), {"network-wired", kTeal}},
        {QStringLiteral("vidro"), {"window", kTeal}},
        {QStringLiteral("fax"), {"document-send"}},
        {QStringLiteral("celular"), {"smartphone"}},
        {QStringLiteral("zendaro"), {nullptr, kPurple, "Z"}},
        {QStringLiteral("simbolobase"), {nullptr, kGrey, "SB"}},
        {QStringLiteral("movimento"), {"exchange-positions", kBlue}},
        {QStringLiteral("estoque"), {"package-x-generic"}},
        {QStringLiteral("fatura"), {"view-financial-list", kBlue}},
        {QStringLiteral("baixa"), {"download", kGreen}},
        {QStringLiteral("log"), {"utilities-log-viewer"}},
        {QStringLiteral("converte"), {"convert", kOrange}},
        {QStringLiteral("recibo"), {"view-financial-transfer-reconciled", kGreen}},
        {QStringLiteral("aperto"), {"system-users", kBlue}},
        {QStringLiteral("rateio"), {"office-chart-pie"}},
        {QStringLiteral("distribuir"), {"document-share", kGreen}},
        {QStringLiteral("boleto"), {"view-barcode"}},
        {QStringLiteral("ativar"), {"system-run", kBlue}},
        {QStringLiteral("arquivar"), {"archive-insert", kBrown}},
        {QStringLiteral("trabalhador"), {"user", kOrange}},
        {QStringLiteral("download"), {"download", kBlue}},
        {QStringLiteral("clone"), {"edit-clone", kBlue}},
        {QStringLiteral("filtroon"), {"view-filter", kGreen}},
        {QStringLiteral("filtroof"), {"view-filter", kGrey}},
        {QStringLiteral("filtrar"), {"view-filter", kBlue}},
        {QStringLiteral("refresh"), {"view-refresh", kBlue}},
        {QStringLiteral("autor"), {"calligraauthor"}},
        {QStringLiteral("chave"), {"dialog-password"}},
        {QStringLiteral("chaves"), {"kwalletmanager"}},
        {QStringLiteral("fone"), {"call-start", kNavy}},
        {QStringLiteral("busca"), {"system-search", kNavy}},
        {QStringLiteral("siga"), {"go-next", kGreen}},
        {QStringLiteral("saida"), {"application-exit"}},
        {QStringLiteral("relato"), {"office-report", kBlue}},
        {QStringLiteral("rede"), {"network-workgroup"}},
        {QStringLiteral("grafico"), {"office-chart-bar", kGreen}},
        {QStringLiteral("agenda"), {"view-calendar", kBlue}},
        {QStringLiteral("pagar"), {"view-bank", kRed}},
        {QStringLiteral("novo"), {"document-new", kGreen}},
        {QStringLiteral("modulos"), {"view-list-icons", kPurple}},
        {QStringLiteral("nfe"), {nullptr, 0xFF0F5A1E, "NF"}},
        {QStringLiteral("anote"), {"knotes"}},
        {QStringLiteral("megafone"), {"preferences-desktop-notification-bell"}},
        {QStringLiteral("money"), {"view-financial-account-cash", 0xFF0F5A1E}},
        {QStringLiteral("maquina"), {"kcalc"}},
        {QStringLiteral("gravar"), {"document-save", kBlue}},
        {QStringLiteral("preview"), {"document-print-preview", kGreen}},
        {QStringLiteral("print"), {"document-print", kBlue}},
        {QStringLiteral("impruzavir"), {"document-print", kOrange}},
        {QStringLiteral("incluir"), {"list-add", kBlue}},
        {QStringLiteral("mala"), {"mail-message-new-list", kBrown}},
        {QStringLiteral("barra"), {"view-barcode", kNavy}},
        {QStringLiteral("excluir"), {"list-remove", kRed}},
        {QStringLiteral("data"), {"office-calendar"}},
        {QStringLiteral("help"), {"help-about"}},
        {QStringLiteral("del"), {"edit-delete", kRed}},
        {QStringLiteral("cancelar"), {"dialog-cancel", kRed}},
        {QStringLiteral("desconto"), {"format-number-percent", kRed}},
        {QStringLiteral("usuarios"), {"system-users", kBlue}},
        {QStringLiteral("bloqueio"), {"object-locked", kRed}},
        {QStringLiteral("desbloqueio"), {"object-unlocked", kGreen}},
        {QStringLiteral("lista"), {"view-list-details", kBlue}},
        {QStringLiteral("fecharativo"), {"window-close", kGreen}},
        {QStringLiteral("fecharinativo"), {"window-close", kGrey}},
        {QStringLiteral("mesalivre"), {nullptr, kGreen, "M"}},
        {QStringLiteral("mesaativa"), {nullptr, kRed, "M"}},
        {QStringLiteral("mesaconta"), {nullptr, kOrange, "M"}},
        {QStringLiteral("ruzavir"), {"drink-martini"}},
        {QStringLiteral("menino"), {"user", kBlue}},
        {QStringLiteral("menina"), {"user", kPink}},
        {QStringLiteral("noteverde"), {"flag-green"}},
        {QStringLiteral("notevermelho"), {"flag-red"}},
        {QStringLiteral("vendedor"), {"im-user", kGreen}},
        {QStringLiteral("cliente"), {"x-office-contact"}},
        {QStringLiteral("estado"), {"globe", kGreen}},
        {QStringLiteral("revenda"), {"view-institution", kGreen}},
        {QStringLiteral("pesquisar"), {"edit-find", kBlue}},
        {QStringLiteral("global"), {"applications-internet"}},
        {QStringLiteral("config"), {"configure"}},
        {QStringLiteral("zoommais"), {"zoom-in", kBlue}},
        {QStringLiteral("zoommenus"), {"zoom-out", kBlue}},
        {QStringLiteral("etapa"), {"view-time-schedule", kOrange}},
        {QStringLiteral("projeto"), {"project-development", kBlue}},
        {QStringLiteral("ocorrencia"), {"dialog-warning"}},
    };
    return table;
}

// The name of a glyph file without its folder, extension and size digits;
// the size its name asks for.
struct GlyphName {
    QString base;
    // The size when the name ends in none of the known size digits.
    int size = 32;
};
// Splits a file name into table key and pixel size: "Usuario48.bmp" gives "usuario" and 48,
// "grafico.bmp" gives "grafico" and 32.
GlyphName parseGlyphName(const QString& fileName)
{
    GlyphName n;
    // Drops the folder and the last extension. Lower case makes the lookup independent of how the
    // caller spells the name.
    n.base = QFileInfo(fileName).completeBaseName().toLower();
    // Only these three endings count as sizes. Another number at the end stays part of the base
    // name and the size stays 32.
    static const QRegularExpression sizeDigits(QStringLiteral("(19|22|48)$"));
    const QRegularExpressionMatch m = sizeDigits.match(n.base);
    if (m.hasMatch()) {
        n.size = m.captured(1).toInt();
        // Two characters fit all three endings; a size with three digits would need a different
        // cut.
        n.base.chop(2);
    }
    return n;
}

// The button face the pictures are laid on: the bitmaps have no
// transparency.
const QColor kButtonFace(0xF0, 0xF0, 0xF0);

// Draws white letters on a rounded box over the button colour. This is the fallback that needs no
// theme, only a font, and like other Qt text drawing it needs the application object to exist. The
// colour should be opaque: with kNone the box would be invisible.
QImage letterBadge(int size, QRgb colour, const QString& letters)
{
    QImage image(size, size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the box is drawn on part of it.
    image.fill(kButtonFace);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The margins are 6% at each side and 14% above and below, which centres the box.
    const QRectF box(size * 0.06, size * 0.14, size * 0.88, size * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colour));
    p.drawRoundedRect(box, size * 0.12, size * 0.12);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Three or more letters get a smaller share of the height so they fit the width. At size 32
    // the box is 23.04 high, so two letters are drawn at 14 pixels and three at 10. Below 6 pixels
    // the text would be unreadable, hence the lower bound.
    font.setPixelSize(std::max(6, int(box.height() * (letters.size() > 2 ? 0.45 : 0.62))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, letters);
    return image;
}

// Renders an SVG icon as an opaque square picture. It returns a null image when the file cannot be
// read as SVG, which includes the empty path themeIconFile gives for an icon it did not find;
// DrawGlyph then draws the badge.
QImage themePicture(const QString& file, int size, QRgb colour)
{
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    // The icon is first drawn on a transparent image because the tinting below needs its alpha. On
    // an opaque image the tint would fill the whole square.
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        // The inner block ends this painter before the icon is drawn into the final picture.
        QPainter p(&icon);
        QSizeF drawn = svg.viewBoxF().size();
        // Scales to fit while keeping the proportions, and the rectangle below centres the result.
        // A 16 by 8 drawing at size 32 becomes 32 by 16 and starts 8 pixels down.
        drawn.scale(size, size, Qt::KeepAspectRatio);
        svg.render(&p, QRectF((size - drawn.width()) / 2, (size - drawn.height()) / 2, drawn.width(), drawn.height()));
        if (colour != kNone) {
            // SourceIn keeps the alpha already drawn and replaces only the colour, so the shape
            // and its smooth edges stay and the empty area remains transparent.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(icon.rect(), QColor::fromRgba(colour));
        }
    }
    // Flattens the icon onto the button colour, as the saved bitmaps carry no transparency.
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(kButtonFace);
    QPainter p(&picture);
    p.drawImage(0, 0, icon);
    return picture;
}

// The wordmark: the text in the product's colours on a soft gradient.
QImage wordmark(const QSize& size, const QString& text, const QString& line, bool vertical)
{
    // The size is that of the finished image, also for a vertical mark, so a vertical one is
    // passed taller than wide.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x14, 0x28, 0x64));
    g.setColorAt(1, QColor(0x1E, 0x50, 0xB4));
    // Painted before the rotation, so the gradient covers the image in its real orientation.
    p.fillRect(image.rect(), g);
    if (vertical) {
        // Turns the drawing a quarter to the left about the centre. For an 80 by 240 image the
        // origin lands in the bottom left corner and the text runs upwards, so the code below can
        // lay everything out as if the image were 240 by 80.
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(-90);
        p.translate(-size.height() / 2.0, -size.width() / 2.0);
    }
    // The layout area in the turned coordinates, with width and height swapped for a vertical
    // mark. Everything below is measured from it and not from size.
    const QSizeF area = vertical ? QSizeF(size.height(), size.width()) : QSizeF(size);
    // The mark: a bold Z in a ring.
    const qreal ring = area.height() * 0.7;
    // The ring is 70% of the height, which leaves 15% above and below; the same 15% is used on the
    // left. At a height of 90 it is 63 wide and spans 13.5 to 76.5.
    const QRectF ringRect(area.height() * 0.15, (area.height() - ring) / 2, ring, ring);
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x30), std::max(1.0, ring / 12)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ringRect);
    QFont mark(QStringLiteral("DejaVu Sans"));
    mark.setBold(true);
    mark.setPixelSize(std::max(6, int(ring * 0.62)));
    p.setFont(mark);
    p.setPen(Qt::white);
    p.drawText(ringRect, Qt::AlignCenter, QStringLiteral("Z"));

    // The text starts 12% of the height after the ring and ends 8% before the edge. For 240 by 90
    // that is from 87.3, with a width of 145.5.
    const QRectF textRect(ringRect.right() + area.height() * 0.12, 0, area.width() - ringRect.right() - area.height() * 0.2,
                          area.height());
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    // Without a second line the title may take more of the height: 15 pixels for an area 36 high,
    // against 32 for one 90 high with a second line.
    title.setPixelSize(std::max(6, int(area.height() * (line.isEmpty() ? 0.42 : 0.36))));
    // A longer name ("Zivara ®") takes a smaller size rather than losing its end.
    while (title.pixelSize() > 6 && QFontMetricsF(title).horizontalAdvance(text) > textRect.width())
        title.setPixelSize(title.pixelSize() - 1);
    // Set only after the loop, because the painter keeps its own copy of the font.
    p.setFont(title);
    // With a second line the title is centred in the upper 62% of the area. The small line starts
    // at 58%, and the overlap does no harm because the title does not fill its box.
    const QRectF titleRect = line.isEmpty() ? textRect : QRectF(textRect.left(), 0, textRect.width(), area.height() * 0.62);
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    if (!line.isEmpty()) {
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(std::max(5, int(area.height() * 0.16)));
        p.setFont(small);
        p.setPen(QColor(0xF0, 0xC0, 0x30));
        p.drawText(QRectF(textRect.left(), area.height() * 0.58, textRect.width(), area.height() * 0.3),
                   Qt::AlignTop | Qt::AlignLeft, line);
    }
    return image;
}

} // namespace

// Gives the theme icon name for a glyph file, ignoring folder, extension, size digits and letter
// case. The result is empty both for an unknown glyph and for one drawn as a badge.
QString glyphThemeIcon(const QString& fileName)
{
    const auto it = sources().constFind(parseGlyphName(fileName).base);
    return it != sources().cend() && it->icon ? QLatin1String(it->icon) : QString();
}

// Looked up once and then remembered, so a theme installed while the program runs is not noticed
// until the next start. The result is empty when the theme is not found, and DrawGlyph then draws
// badges.
QString iconThemeFolder()
{
    static const QString folder = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("icons/breeze"),
                                                         QStandardPaths::LocateDirectory);
    return folder;
}

QString themeIconFile(const QString& icon, int size, const QString& themeFolder)
{
    // The theme draws each icon for a few sizes, in folders by context and
    // size ("actions/22/go-next.svg"). The drawing made for the nearest size
    // at or above the wanted one scales best; failing that, the largest.
    static const char* const contexts[] = {"actions", "apps",       "places",  "devices", "mimetypes", "status",
                                           "categories", "preferences", "emblems", "emotes",  "applets"};
    QString best;
    int bestSize = 0;
    // Tells whether a folder's size suits better than the best so far. For a wanted 22, with 16,
    // 32 and 22 seen in that order, 16 is taken first, 32 replaces it because it is large enough,
    // and 22 replaces 32 as the nearer one. For a wanted 48, with only 16 and 32 present, 32 wins.
    auto better = [size](int candidate, int current) {
        // Zero means nothing has been found yet, so the first drawing is accepted whatever its
        // size.
        if (current == 0)
            return true;
        // When only one of the two is large enough, that one wins, since scaling down looks better
        // than scaling up.
        if ((candidate >= size) != (current >= size))
            return candidate >= size;
        return candidate >= size ? candidate < current : candidate > current;
    };
    // All contexts are searched, as the best size may lie in a later one. Of two drawings of equal
    // size the first found stays, so the order of the contexts decides between them.
    for (const char* context : contexts) {
        const QDir dir(themeFolder + QLatin1Char('/') + QLatin1String(context));
        // A context the theme does not have yields an empty list and is passed over.
        for (const QString& sizeFolder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            const int designed = sizeFolder.toInt(&numeric);  // "22@2x" and "symbolic" are left out
            if (!numeric || !better(designed, bestSize))
                continue;
            const QString file = dir.filePath(sizeFolder + QLatin1Char('/') + icon + QStringLiteral(".svg"));
            // The best size changes only when the file is there. Otherwise a folder without this
            // icon would shut out folders that do have it.
            if (QFileInfo::exists(file)) {
                best = file;
                bestSize = designed;
            }
        }
    }
    // Still empty when no numbered folder of any context holds the icon.
    return best;
}

// Lists the bitmap file names, with the size digits where a glyph is wanted in a certain size,
// such as "grafico.bmp" and "grafico48.bmp". A name whose base is not in sources() would still be
// drawn, as a navy badge.
const QStringList& glyphFileNames()
{
    static const QStringList names = [] {
        // The adjacent literals are joined into one text, so each line but the last must end with
        // a space. Without it the last name of one line and the first of the next would become a
        // single name.
        const char* const list =
            "deliveryconcluido deliveryfazendo deliveryviajando deliverynovopedido logoingresso fastfood procedimento "
            "atualiza micro22 atualiza22 relogio22 relogio19 rapidez logoservico logoproducao logobens logotelemarketing "
            "avancar certificado sql camera corpo dente retornar util modulo etiqueta info alterar contagem handset imtrue "
            "logocinelar logopetrax logocobranca logotelmora logosorvani logofinanceiro logocaixa imfalse venda f3dbedit "
            "cancela calculo stop envelope go impfiscal usuario22 recebido custodia autofalante autofalante22 obs22 casa "
            "captura btbugs msdos setup proibido durediv sinalo ponto cores fonte email pdf html excel internet naofumante "
            "profissao smile rivuna bomba fornec cozinhando limpar direitos relogio pasta devezi balcao backup tabela dolar "
            "ordenar restaura carro indicador rejeitado carne mestre check clipot agendavisita climkt telefone posvenda "
            "standby oficina impressora moto refrigera ip vidro fax celular micro zendaro simbolobase movimento estoque "
            "fatura baixa log converte recibo aperto rateio distribuir boleto ativar arquivar trabalhador download clone "
            "filtroon filtroof filtrar refresh autor chave chaves fone busca siga saida relato rede grafico grafico48 "
            "agenda pagar novo modulos nfe anote megafone money maquina gravar preview print impruzavir incluir mala barra "
            "excluir data help del cancelar desconto usuario usuarios bloqueio desbloqueio lista fecharativo fecharinativo "
            "mesalivre mesaativa mesaconta ruzavir menino menina noteverde notevermelho vendedor internet48 vendedor48 "
            "cliente cliente48 data48 bomba48 modulo48 estado48 estado revenda revenda48 usuario48 contagem48 rivuna48 "
            "pesquisar48 global config zoommais zoommais22 zoommenus22 data22 etapa projeto ocorrencia";
        QStringList out;
        for (const QString& base : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out << base + QStringLiteral(".bmp");
        return out;
    }();
    return names;
}

// Draws a glyph at the size its name asks for, and does not fail for an unknown name: "dente.bmp"
// has no icon and becomes a teal badge "OD" of 32 pixels, while an unlisted "xyz22.bmp" becomes a
// navy badge "XY" of 22 pixels.
QImage DrawGlyph(const QString& fileName, const QString& themeFolder)
{
    const GlyphName name = parseGlyphName(fileName);
    const auto it = sources().constFind(name.base);
    // An unknown name gets a source without icon or letters, so it takes the same path as a glyph
    // that has only a badge.
    const GlyphSource source = it != sources().cend() ? *it : GlyphSource{nullptr, kNavy, ""};
    if (source.icon && !themeFolder.isEmpty()) {
        const QImage picture = themePicture(themeIconFile(QLatin1String(source.icon), name.size, themeFolder), name.size,
                                            source.colour);
        // A null picture means the theme lacks this icon or its file could not be read. Falling
        // through to the badge keeps the button from staying blank.
        if (!picture.isNull())
            return picture;
    }
    // No icon for it, or the theme is not installed: a badge with letters.
    const QString letters = *source.letters ? QLatin1String(source.letters) : name.base.left(2).toUpper();
    // kNone is transparent and would leave white letters on the pale button colour, so navy
    // replaces it.
    return letterBadge(name.size, source.colour != kNone ? source.colour : kNavy, letters);
}

// Uses the theme installed on this machine; the two-argument form lets the caller name another
// folder or, with an empty one, force the badge.
QImage DrawGlyph(const QString& fileName) { return DrawGlyph(fileName, iconThemeFolder()); }

// Each kind has a fixed size and text. The switch has no default, so a compiler can warn when a
// new kind is not handled; a value outside the list ends in the null image below, which
// SavePictureIfMissing refuses to write.
QImage DrawLogo(Logo kind)
{
    switch (kind) {
    case Logo::Product:
        return wordmark(QSize(240, 90), QStringLiteral("Zivara"), QStringLiteral("Sistema de Gestão"), false);
    case Logo::Maker:
        return wordmark(QSize(260, 80), QStringLiteral("Zivara"), QStringLiteral("Software Company"), false);
    case Logo::Vertical:
        return wordmark(QSize(80, 240), QStringLiteral("Zivara"), QStringLiteral("Sistema de Gestão"), true);
    case Logo::VerticalSmall:
        // Without a second line the title gets the larger share of the height, which helps at this
        // small size.
        return wordmark(QSize(40, 120), QStringLiteral("Zivara"), QString(), true);
    case Logo::ProductAlt:
        return wordmark(QSize(240, 90), QStringLiteral("Zivara ®"), QStringLiteral("Sistema de Gestão"), false);
    case Logo::Miniature:
        return wordmark(QSize(96, 36), QStringLiteral("Zivara"), QString(), false);
    case Logo::ProductLine:
        return wordmark(QSize(240, 90), QStringLiteral("Zivara"), QStringLiteral("Fiscal"), false);
    // Not a wordmark but a pale screen-sized gradient with the name in the middle. The braces are
    // needed because the case declares local variables.
    case Logo::Background: {
        QImage image(1024, 768, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, image.height());
        g.setColorAt(0, QColor(0xF2, 0xF4, 0xFA));
        g.setColorAt(1, QColor(0xD6, 0xDD, 0xEE));
        p.fillRect(image.rect(), g);
        // An alpha of 40 out of 255 lets the gradient show through, so the name stays faint.
        p.setPen(QColor(0x00, 0x00, 0xA0, 40));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(160);
        p.setFont(f);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Zivara"));
        return image;
    }
    }
    return {};
}

// Writes the picture only when no file of that name is there, so an existing picture is not
// replaced. True means a file was written; false covers a null picture, a file already present and
// a failed save alike, so a caller cannot tell these apart.
bool SavePictureIfMissing(const QImage& picture, const QString& path)
{
    const QFileInfo target(path);
    // Files copied from other machines may differ in letter case.
    if (picture.isNull() || QFileInfo::exists(os::findFileNoCase(target.absolutePath(), target.fileName())))
        return false;
    // Saving does not create folders, so the path is made first. Its result is not tested here,
    // because a folder that could not be made shows up as a failed save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is named, so the extension of the path does not decide it.
    return picture.save(path, "BMP");
}

} // namespace admin::internal
