#include "admin/figuras.h"
#include "platform/os/files.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>

namespace admin::internal {

namespace {

// The drawings of the glyphs, each on a 100 x 100 board scaled to the
// picture's size.
enum class Motif {
    ArrowRight, ArrowLeft, ArrowDown, Refresh, Exchange, Door, Check, Cross, Forbidden, Stop, Disk, Plus, Minus, Key,
    Lock, Unlock, Person, People, Printer, Clock, Calendar, Envelope, Coin, Banknote, Chart, Pie, Folder, Copy,
    Magnifier, ZoomIn, ZoomOut, Funnel, House, Phone, Speaker, Gear, Grid, Lines, Sort, Monitor, Globe, Box, Car,
    Truck, Pump, Bowl, Table, Tooth, Note, Pencil, Info, Help, Warning, Camera, Star, Tag, Calculator, Barcode, Bug,
    Bubble, Smile, Palette, Cart, Lightning, Letters,
};

struct GlyphDesign {
    Motif motif;
    QRgb colour;
    const char* letters = "";  // for Motif::Letters
};

constexpr QRgb kGreen = 0xFF1E8C32;
constexpr QRgb kDarkGreen = 0xFF0F5A1E;
constexpr QRgb kRed = 0xFFC8281E;
constexpr QRgb kBlue = 0xFF1E50B4;
constexpr QRgb kNavy = 0xFF142864;
constexpr QRgb kOrange = 0xFFE67814;
constexpr QRgb kGold = 0xFFC8A014;
constexpr QRgb kPurple = 0xFF783CA0;
constexpr QRgb kTeal = 0xFF14828C;
constexpr QRgb kBrown = 0xFF8C5A28;
constexpr QRgb kGrey = 0xFF6E6E6E;
constexpr QRgb kPink = 0xFFDC508C;
constexpr QRgb kBlack = 0xFF202020;

// Each glyph's drawing, by its name without the size digits.
const QHash<QString, GlyphDesign>& designs()
{
    static const QHash<QString, GlyphDesign> table = {
        {QStringLiteral("deliveryconcluido"), {Motif::Truck, kGreen}},
        {QStringLiteral("deliveryfazendo"), {Motif::Truck, kOrange}},
        {QStringLiteral("deliveryviajando"), {Motif::Truck, kBlue}},
        {QStringLiteral("deliverynovopedido"), {Motif::Truck, kPurple}},
        {QStringLiteral("logoingresso"), {Motif::Tag, kPurple}},
        {QStringLiteral("fastfood"), {Motif::Bowl, kOrange}},
        {QStringLiteral("procedimento"), {Motif::Tooth, kTeal}},
        {QStringLiteral("atualiza"), {Motif::Refresh, kGreen}},
        {QStringLiteral("micro"), {Motif::Monitor, kBlue}},
        {QStringLiteral("relogio"), {Motif::Clock, kNavy}},
        {QStringLiteral("rapidez"), {Motif::Lightning, kOrange}},
        {QStringLiteral("logoservico"), {Motif::Gear, kBlue}},
        {QStringLiteral("logoproducao"), {Motif::Gear, kDarkGreen}},
        {QStringLiteral("logobens"), {Motif::Box, kBrown}},
        {QStringLiteral("logotelemarketing"), {Motif::Phone, kPurple}},
        {QStringLiteral("avancar"), {Motif::ArrowRight, kBlue}},
        {QStringLiteral("certificado"), {Motif::Star, kGold}},
        {QStringLiteral("sql"), {Motif::Grid, kNavy}},
        {QStringLiteral("camera"), {Motif::Camera, kBlack}},
        {QStringLiteral("corpo"), {Motif::Person, kTeal}},
        {QStringLiteral("dente"), {Motif::Tooth, kBlue}},
        {QStringLiteral("retornar"), {Motif::ArrowLeft, kBlue}},
        {QStringLiteral("util"), {Motif::Gear, kGrey}},
        {QStringLiteral("modulo"), {Motif::Box, kBlue}},
        {QStringLiteral("etiqueta"), {Motif::Tag, kOrange}},
        {QStringLiteral("info"), {Motif::Info, kBlue}},
        {QStringLiteral("alterar"), {Motif::Pencil, kOrange}},
        {QStringLiteral("contagem"), {Motif::Lines, kGreen}},
        {QStringLiteral("handset"), {Motif::Phone, kBlack}},
        {QStringLiteral("imtrue"), {Motif::Check, kGreen}},
        {QStringLiteral("logocinelar"), {Motif::Camera, kRed}},
        {QStringLiteral("logopetrax"), {Motif::Pump, kOrange}},
        {QStringLiteral("logocobranca"), {Motif::Coin, kRed}},
        {QStringLiteral("logotelmora"), {Motif::Phone, kTeal}},
        {QStringLiteral("logosorvani"), {Motif::Bowl, kPink}},
        {QStringLiteral("logofinanceiro"), {Motif::Coin, kGreen}},
        {QStringLiteral("logocaixa"), {Motif::Banknote, kGreen}},
        {QStringLiteral("imfalse"), {Motif::Cross, kRed}},
        {QStringLiteral("venda"), {Motif::Cart, kBlue}},
        {QStringLiteral("f3dbedit"), {Motif::Magnifier, kBlue}},
        {QStringLiteral("cancela"), {Motif::Cross, kRed}},
        {QStringLiteral("calculo"), {Motif::Calculator, kGrey}},
        {QStringLiteral("stop"), {Motif::Stop, kRed}},
        {QStringLiteral("envelope"), {Motif::Envelope, kGold}},
        {QStringLiteral("go"), {Motif::ArrowRight, kGreen}},
        {QStringLiteral("impfiscal"), {Motif::Printer, kNavy}},
        {QStringLiteral("usuario"), {Motif::Person, kBlue}},
        {QStringLiteral("recebido"), {Motif::Envelope, kGreen}},
        {QStringLiteral("custodia"), {Motif::Lock, kBrown}},
        {QStringLiteral("autofalante"), {Motif::Speaker, kGrey}},
        {QStringLiteral("obs"), {Motif::Note, kGold}},
        {QStringLiteral("casa"), {Motif::House, kBrown}},
        {QStringLiteral("captura"), {Motif::ArrowDown, kTeal}},
        {QStringLiteral("btbugs"), {Motif::Bug, kRed}},
        {QStringLiteral("msdos"), {Motif::Monitor, kBlack}},
        {QStringLiteral("setup"), {Motif::Gear, kNavy}},
        {QStringLiteral("proibido"), {Motif::Forbidden, kRed}},
        {QStringLiteral("durediv"), {Motif::Note, kPurple}},
        {QStringLiteral("sinalo"), {Motif::Bubble, kTeal}},
        {QStringLiteral("ponto"), {Motif::Clock, kGreen}},
        {QStringLiteral("cores"), {Motif::Palette, kBrown}},
        {QStringLiteral("fonte"), {Motif::Letters, kNavy, "Aa"}},
        {QStringLiteral("email"), {Motif::Envelope, kBlue}},
        {QStringLiteral("pdf"), {Motif::Letters, kRed, "PDF"}},
        {QStringLiteral("html"), {Motif::Letters, kBlue, "HTM"}},
        {QStringLiteral("excel"), {Motif::Grid, kGreen}},
        {QStringLiteral("internet"), {Motif::Globe, kBlue}},
        {QStringLiteral("naofumante"), {Motif::Forbidden, kGrey}},
        {QStringLiteral("profissao"), {Motif::Person, kBrown}},
        {QStringLiteral("smile"), {Motif::Smile, kGold}},
        {QStringLiteral("rivuna"), {Motif::Exchange, kPurple}},
        {QStringLiteral("bomba"), {Motif::Pump, kRed}},
        {QStringLiteral("fornec"), {Motif::Truck, kBrown}},
        {QStringLiteral("cozinhando"), {Motif::Bowl, kRed}},
        {QStringLiteral("limpar"), {Motif::Cross, kGrey}},
        {QStringLiteral("direitos"), {Motif::Key, kGold}},
        {QStringLiteral("pasta"), {Motif::Folder, kGold}},
        {QStringLiteral("devezi"), {Motif::Person, kGrey}},
        {QStringLiteral("balcao"), {Motif::Cart, kGreen}},
        {QStringLiteral("backup"), {Motif::Disk, kNavy}},
        {QStringLiteral("tabela"), {Motif::Grid, kBlue}},
        {QStringLiteral("dolar"), {Motif::Coin, kDarkGreen}},
        {QStringLiteral("ordenar"), {Motif::Sort, kBlue}},
        {QStringLiteral("restaura"), {Motif::Refresh, kBrown}},
        {QStringLiteral("carro"), {Motif::Car, kBlue}},
        {QStringLiteral("indicador"), {Motif::Chart, kOrange}},
        {QStringLiteral("rejeitado"), {Motif::Cross, kRed}},
        {QStringLiteral("carne"), {Motif::Note, kBlue}},
        {QStringLiteral("mestre"), {Motif::Star, kBlue}},
        {QStringLiteral("check"), {Motif::Check, kGreen}},
        {QStringLiteral("clipot"), {Motif::People, kOrange}},
        {QStringLiteral("agendavisita"), {Motif::Calendar, kGreen}},
        {QStringLiteral("climkt"), {Motif::People, kPurple}},
        {QStringLiteral("telefone"), {Motif::Phone, kBlue}},
        {QStringLiteral("posvenda"), {Motif::Phone, kGreen}},
        {QStringLiteral("standby"), {Motif::Clock, kGrey}},
        {QStringLiteral("oficina"), {Motif::Gear, kOrange}},
        {QStringLiteral("impressora"), {Motif::Printer, kGrey}},
        {QStringLiteral("moto"), {Motif::Car, kRed}},
        {QStringLiteral("refrigera"), {Motif::Gear, kTeal}},
        {QStringLiteral("ip"), {Motif::Globe, kTeal}},
        {QStringLiteral("vidro"), {Motif::Grid, kTeal}},
        {QStringLiteral("fax"), {Motif::Printer, kBlack}},
        {QStringLiteral("celular"), {Motif::Phone, kGrey}},
        {QStringLiteral("zendaro"), {Motif::Letters, kPurple, "Z"}},
        {QStringLiteral("simbolobase"), {Motif::Grid, kGrey}},
        {QStringLiteral("movimento"), {Motif::Exchange, kBlue}},
        {QStringLiteral("estoque"), {Motif::Box, kBrown}},
        {QStringLiteral("fatura"), {Motif::Banknote, kBlue}},
        {QStringLiteral("baixa"), {Motif::ArrowDown, kGreen}},
        {QStringLiteral("log"), {Motif::Lines, kGrey}},
        {QStringLiteral("converte"), {Motif::Exchange, kOrange}},
        {QStringLiteral("recibo"), {Motif::Note, kGreen}},
        {QStringLiteral("aperto"), {Motif::People, kBlue}},
        {QStringLiteral("rateio"), {Motif::Pie, kOrange}},
        {QStringLiteral("distribuir"), {Motif::Exchange, kGreen}},
        {QStringLiteral("boleto"), {Motif::Barcode, kBlack}},
        {QStringLiteral("ativar"), {Motif::Check, kBlue}},
        {QStringLiteral("arquivar"), {Motif::Folder, kBrown}},
        {QStringLiteral("trabalhador"), {Motif::Person, kOrange}},
        {QStringLiteral("download"), {Motif::ArrowDown, kBlue}},
        {QStringLiteral("clone"), {Motif::Copy, kBlue}},
        {QStringLiteral("filtroon"), {Motif::Funnel, kGreen}},
        {QStringLiteral("filtroof"), {Motif::Funnel, kGrey}},
        {QStringLiteral("filtrar"), {Motif::Funnel, kBlue}},
        {QStringLiteral("refresh"), {Motif::Refresh, kBlue}},
        {QStringLiteral("autor"), {Motif::Star, kPurple}},
        {QStringLiteral("chave"), {Motif::Key, kGold}},
        {QStringLiteral("chaves"), {Motif::Key, kBrown}},
        {QStringLiteral("fone"), {Motif::Phone, kNavy}},
        {QStringLiteral("busca"), {Motif::Magnifier, kNavy}},
        {QStringLiteral("siga"), {Motif::ArrowRight, kGreen}},
        {QStringLiteral("saida"), {Motif::Door, kRed}},
        {QStringLiteral("relato"), {Motif::Chart, kBlue}},
        {QStringLiteral("rede"), {Motif::Monitor, kTeal}},
        {QStringLiteral("grafico"), {Motif::Chart, kGreen}},
        {QStringLiteral("agenda"), {Motif::Calendar, kBlue}},
        {QStringLiteral("pagar"), {Motif::Coin, kRed}},
        {QStringLiteral("novo"), {Motif::Plus, kGreen}},
        {QStringLiteral("modulos"), {Motif::Box, kPurple}},
        {QStringLiteral("nfe"), {Motif::Letters, kDarkGreen, "NF"}},
        {QStringLiteral("anote"), {Motif::Pencil, kBlue}},
        {QStringLiteral("megafone"), {Motif::Speaker, kOrange}},
        {QStringLiteral("money"), {Motif::Banknote, kDarkGreen}},
        {QStringLiteral("maquina"), {Motif::Calculator, kBlack}},
        {QStringLiteral("gravar"), {Motif::Disk, kBlue}},
        {QStringLiteral("preview"), {Motif::Magnifier, kGreen}},
        {QStringLiteral("print"), {Motif::Printer, kBlue}},
        {QStringLiteral("impruzavir"), {Motif::Printer, kOrange}},
        {QStringLiteral("incluir"), {Motif::Plus, kBlue}},
        {QStringLiteral("mala"), {Motif::Envelope, kBrown}},
        {QStringLiteral("barra"), {Motif::Barcode, kNavy}},
        {QStringLiteral("excluir"), {Motif::Minus, kRed}},
        {QStringLiteral("data"), {Motif::Calendar, kRed}},
        {QStringLiteral("help"), {Motif::Help, kBlue}},
        {QStringLiteral("del"), {Motif::Cross, kRed}},
        {QStringLiteral("cancelar"), {Motif::Cross, kRed}},
        {QStringLiteral("desconto"), {Motif::Letters, kRed, "%"}},
        {QStringLiteral("usuarios"), {Motif::People, kBlue}},
        {QStringLiteral("bloqueio"), {Motif::Lock, kRed}},
        {QStringLiteral("desbloqueio"), {Motif::Unlock, kGreen}},
        {QStringLiteral("lista"), {Motif::Lines, kBlue}},
        {QStringLiteral("fecharativo"), {Motif::Door, kGreen}},
        {QStringLiteral("fecharinativo"), {Motif::Door, kGrey}},
        {QStringLiteral("mesalivre"), {Motif::Table, kGreen}},
        {QStringLiteral("mesaativa"), {Motif::Table, kRed}},
        {QStringLiteral("mesaconta"), {Motif::Table, kOrange}},
        {QStringLiteral("ruzavir"), {Motif::Bowl, kBrown}},
        {QStringLiteral("menino"), {Motif::Person, kBlue}},
        {QStringLiteral("menina"), {Motif::Person, kPink}},
        {QStringLiteral("noteverde"), {Motif::Note, kGreen}},
        {QStringLiteral("notevermelho"), {Motif::Note, kRed}},
        {QStringLiteral("vendedor"), {Motif::Person, kGreen}},
        {QStringLiteral("cliente"), {Motif::Person, kPurple}},
        {QStringLiteral("estado"), {Motif::Globe, kGreen}},
        {QStringLiteral("revenda"), {Motif::People, kGreen}},
        {QStringLiteral("pesquisar"), {Motif::Magnifier, kBlue}},
        {QStringLiteral("global"), {Motif::Gear, kBlue}},
        {QStringLiteral("config"), {Motif::Gear, kGrey}},
        {QStringLiteral("zoommais"), {Motif::ZoomIn, kBlue}},
        {QStringLiteral("zoommenus"), {Motif::ZoomOut, kBlue}},
        {QStringLiteral("etapa"), {Motif::Lines, kOrange}},
        {QStringLiteral("projeto"), {Motif::Folder, kBlue}},
        {QStringLiteral("ocorrencia"), {Motif::Warning, kOrange}},
    };
    return table;
}

QColor lighter(QRgb c, int factor = 160) { return QColor::fromRgba(c).lighter(factor); }

void arrow(QPainter& p, const QColor& c, qreal angle)
{
    p.save();
    p.translate(50, 50);
    p.rotate(angle);
    QPainterPath path;
    path.moveTo(-38, -14);
    path.lineTo(4, -14);
    path.lineTo(4, -34);
    path.lineTo(40, 0);
    path.lineTo(4, 34);
    path.lineTo(4, 14);
    path.lineTo(-38, 14);
    path.closeSubpath();
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void person(QPainter& p, const QColor& c, qreal x, qreal scale)
{
    p.save();
    p.translate(x, 0);
    p.scale(scale, scale);
    p.setBrush(c.lighter(140));
    p.drawEllipse(QPointF(50, 30), 17, 18);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(18, 94);
    body.cubicTo(18, 58, 82, 58, 82, 94);
    body.closeSubpath();
    p.drawPath(body);
    p.restore();
}

void magnifier(QPainter& p, const QColor& c)
{
    p.setBrush(QColor(230, 240, 255));
    p.drawEllipse(QPointF(42, 42), 28, 28);
    p.setPen(QPen(c, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 62), QPointF(88, 88));
    p.setPen(QPen(c.darker(130), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(42, 42), 28, 28);
}

void drawMotif(QPainter& p, const GlyphDesign& d)
{
    const QColor c = QColor::fromRgba(d.colour);
    const QColor dark = c.darker(150);
    p.setPen(QPen(dark, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (d.motif) {
    case Motif::ArrowRight:
        arrow(p, c, 0);
        break;
    case Motif::ArrowLeft:
        arrow(p, c, 180);
        break;
    case Motif::ArrowDown:
        arrow(p, c, 90);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(14, 94), QPointF(86, 94));
        break;
    case Motif::Refresh:
    case Motif::Exchange: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 12, Qt::SolidLine, Qt::FlatCap));
        if (d.motif == Motif::Refresh) {
            p.drawArc(QRectF(18, 18, 64, 64), 30 * 16, 280 * 16);
            p.setPen(QPen(dark, 3));
            p.setBrush(c);
            p.drawPolygon(QPolygonF({QPointF(70, 8), QPointF(92, 34), QPointF(62, 40)}));
        } else {
            p.drawLine(QPointF(12, 34), QPointF(72, 34));
            p.drawLine(QPointF(28, 66), QPointF(88, 66));
            p.setPen(QPen(dark, 3));
            p.setBrush(c);
            p.drawPolygon(QPolygonF({QPointF(70, 16), QPointF(94, 34), QPointF(70, 52)}));
            p.drawPolygon(QPolygonF({QPointF(30, 48), QPointF(6, 66), QPointF(30, 84)}));
        }
        break;
    }
    case Motif::Door:
        p.setBrush(QColor(240, 230, 210));
        p.drawRect(QRectF(22, 8, 52, 86));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(22, 8), QPointF(60, 18), QPointF(60, 96), QPointF(22, 94)}));
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(QPointF(52, 56), 4, 4);
        break;
    case Motif::Check:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(14, 52), QPointF(40, 78), QPointF(88, 20)}));
        break;
    case Motif::Cross:
        p.setPen(QPen(c, 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(82, 82));
        p.drawLine(QPointF(82, 18), QPointF(18, 82));
        break;
    case Motif::Forbidden:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 12));
        p.drawEllipse(QPointF(50, 50), 38, 38);
        p.drawLine(QPointF(24, 24), QPointF(76, 76));
        break;
    case Motif::Stop: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
            octagon << QPointF(50 + 44 * qCos(a), 50 + 44 * qSin(a));
        }
        p.setBrush(c);
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 10));
        p.drawLine(QPointF(26, 50), QPointF(74, 50));
        break;
    }
    case Motif::Disk:
        p.setBrush(c);
        p.drawRoundedRect(QRectF(10, 10, 80, 80), 6, 6);
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(26, 10, 48, 30));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(22, 56, 56, 34));
        p.setBrush(dark);
        p.drawRect(QRectF(58, 14, 10, 22));
        break;
    case Motif::Plus:
    case Motif::Minus:
        p.setBrush(c);
        p.drawRoundedRect(QRectF(10, 38, 80, 24), 6, 6);
        if (d.motif == Motif::Plus)
            p.drawRoundedRect(QRectF(38, 10, 24, 80), 6, 6);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(40, 40, 20, 20));
        break;
    case Motif::Key:
        p.setBrush(c);
        p.drawEllipse(QPointF(30, 50), 22, 22);
        p.drawRect(QRectF(48, 44, 44, 12));
        p.drawRect(QRectF(76, 56, 8, 14));
        p.drawRect(QRectF(62, 56, 8, 10));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(26, 50), 7, 7);
        break;
    case Motif::Lock:
    case Motif::Unlock:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 120, 120), 10));
        if (d.motif == Motif::Lock)
            p.drawArc(QRectF(28, 10, 44, 52), 0, 180 * 16);
        else
            p.drawArc(QRectF(44, 4, 44, 52), 0, 180 * 16);
        p.setPen(QPen(dark, 3));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(18, 40, 64, 52), 6, 6);
        p.setBrush(dark);
        p.drawEllipse(QPointF(50, 62), 6, 6);
        break;
    case Motif::Person:
        person(p, c, 0, 1);
        break;
    case Motif::People:
        person(p, c.lighter(130), 30, 0.7);
        person(p, c, -4, 0.85);
        break;
    case Motif::Printer:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(26, 8, 48, 34));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(8, 36, 84, 38), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24, 62, 52, 32));
        p.setPen(QPen(QColor(120, 120, 120), 3));
        p.drawLine(QPointF(32, 74), QPointF(68, 74));
        p.drawLine(QPointF(32, 84), QPointF(60, 84));
        break;
    case Motif::Clock:
        p.setBrush(Qt::white);
        p.setPen(QPen(c, 8));
        p.drawEllipse(QPointF(50, 50), 40, 40);
        p.setPen(QPen(dark, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 50), QPointF(50, 22));
        p.drawLine(QPointF(50, 50), QPointF(72, 60));
        break;
    case Motif::Calendar:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 16, 80, 76));
        p.setBrush(c);
        p.drawRect(QRectF(10, 16, 80, 22));
        p.setPen(QPen(QColor(150, 150, 150), 3));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(18 + col * 18, 46 + row * 14, 8, 6));
        p.setPen(QPen(dark, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 8), QPointF(30, 24));
        p.drawLine(QPointF(70, 8), QPointF(70, 24));
        break;
    case Motif::Envelope:
        p.setBrush(c.lighter(170));
        p.drawRect(QRectF(8, 22, 84, 58));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(8, 22), QPointF(50, 56), QPointF(92, 22)}));
        break;
    case Motif::Coin:
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setPen(QPen(c, 1));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48, QFont::Bold));
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("$"));
        break;
    case Motif::Banknote:
        p.setBrush(c.lighter(150));
        p.drawRect(QRectF(6, 24, 88, 52));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 16, 16);
        p.setBrush(c);
        p.drawEllipse(QPointF(18, 36), 5, 5);
        p.drawEllipse(QPointF(82, 64), 5, 5);
        break;
    case Motif::Chart:
        p.setBrush(c);
        p.drawRect(QRectF(14, 56, 16, 34));
        p.setBrush(c.lighter(130));
        p.drawRect(QRectF(40, 30, 16, 60));
        p.setBrush(c.darker(120));
        p.drawRect(QRectF(66, 44, 16, 46));
        p.setPen(QPen(QColor(60, 60, 60), 4));
        p.drawLine(QPointF(8, 92), QPointF(92, 92));
        break;
    case Motif::Pie:
        p.setBrush(c);
        p.drawPie(QRectF(10, 10, 80, 80), 90 * 16, 250 * 16);
        p.setBrush(c.lighter(150));
        p.drawPie(QRectF(16, 6, 80, 80), 340 * 16, 110 * 16);
        break;
    case Motif::Folder:
        p.setBrush(c.darker(110));
        p.drawRect(QRectF(8, 20, 36, 14));
        p.setBrush(c);
        p.drawRect(QRectF(8, 30, 84, 58));
        break;
    case Motif::Copy:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(30, 8, 58, 66));
        p.setBrush(c.lighter(170));
        p.drawRect(QRectF(12, 26, 58, 66));
        break;
    case Motif::Magnifier:
    case Motif::ZoomIn:
    case Motif::ZoomOut:
        magnifier(p, c);
        if (d.motif != Motif::Magnifier) {
            p.setPen(QPen(c, 7));
            p.drawLine(QPointF(30, 42), QPointF(54, 42));
            if (d.motif == Motif::ZoomIn)
                p.drawLine(QPointF(42, 30), QPointF(42, 54));
        }
        break;
    case Motif::Funnel:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(92, 12), QPointF(58, 50), QPointF(58, 90), QPointF(42, 80),
                                 QPointF(42, 50)}));
        break;
    case Motif::House:
        p.setBrush(QColor(240, 230, 200));
        p.drawRect(QRectF(20, 46, 60, 46));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(6, 50), QPointF(50, 10), QPointF(94, 50)}));
        p.setBrush(c.darker(130));
        p.drawRect(QRectF(42, 64, 16, 28));
        break;
    case Motif::Phone: {
        p.setBrush(c);
        QPainterPath handset;
        handset.moveTo(14, 30);
        handset.cubicTo(14, 10, 86, 10, 86, 30);
        handset.lineTo(86, 40);
        handset.lineTo(66, 40);
        handset.lineTo(64, 30);
        handset.cubicTo(56, 26, 44, 26, 36, 30);
        handset.lineTo(34, 40);
        handset.lineTo(14, 40);
        handset.closeSubpath();
        p.drawPath(handset);
        p.drawRoundedRect(QRectF(20, 46, 60, 44), 8, 8);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 68), 12, 12);
        break;
    }
    case Motif::Speaker:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(10, 38), QPointF(30, 38), QPointF(56, 14), QPointF(56, 86), QPointF(30, 62),
                                 QPointF(10, 62)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 6));
        p.drawArc(QRectF(50, 30, 24, 40), -60 * 16, 120 * 16);
        p.drawArc(QRectF(50, 16, 40, 68), -60 * 16, 120 * 16);
        break;
    case Motif::Gear: {
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(50, 50);
            p.rotate(45.0 * i);
            p.setBrush(c);
            p.drawRect(QRectF(-9, -46, 18, 20));
            p.restore();
        }
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 32, 32);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 12, 12);
        break;
    }
    case Motif::Grid:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 12, 84, 76));
        p.setBrush(c);
        p.drawRect(QRectF(8, 12, 84, 18));
        p.setPen(QPen(c, 3));
        for (int y : {48, 66})
            p.drawLine(QPointF(8, y), QPointF(92, y));
        for (int x : {36, 64})
            p.drawLine(QPointF(x, 30), QPointF(x, 88));
        break;
    case Motif::Lines:
    case Motif::Sort:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(12, 6, 76, 88));
        p.setPen(QPen(c, 7, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) {
            const qreal y = 20 + i * 15;
            p.drawLine(QPointF(22, y), QPointF(d.motif == Motif::Sort ? 78 - i * 11 : 78, y));
        }
        break;
    case Motif::Monitor:
        p.setBrush(QColor(60, 60, 60));
        p.drawRoundedRect(QRectF(6, 10, 88, 62), 6, 6);
        p.setBrush(c.lighter(120));
        p.drawRect(QRectF(14, 18, 72, 46));
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(40, 72, 20, 12));
        p.drawRect(QRectF(24, 84, 52, 8));
        break;
    case Motif::Globe:
        p.setBrush(c.lighter(150));
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 50), 18, 42);
        p.drawLine(QPointF(8, 50), QPointF(92, 50));
        p.drawLine(QPointF(16, 28), QPointF(84, 28));
        p.drawLine(QPointF(16, 72), QPointF(84, 72));
        break;
    case Motif::Box:
        p.setBrush(c.lighter(140));
        p.drawPolygon(QPolygonF({QPointF(10, 30), QPointF(50, 12), QPointF(90, 30), QPointF(50, 48)}));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(10, 30), QPointF(50, 48), QPointF(50, 94), QPointF(10, 76)}));
        p.setBrush(c.darker(120));
        p.drawPolygon(QPolygonF({QPointF(90, 30), QPointF(50, 48), QPointF(50, 94), QPointF(90, 76)}));
        break;
    case Motif::Car:
    case Motif::Truck:
        p.setBrush(c);
        if (d.motif == Motif::Car) {
            p.drawPolygon(QPolygonF({QPointF(6, 70), QPointF(6, 50), QPointF(24, 46), QPointF(36, 26), QPointF(70, 26),
                                     QPointF(82, 46), QPointF(94, 50), QPointF(94, 70)}));
            p.setBrush(QColor(200, 230, 250));
            p.drawPolygon(QPolygonF({QPointF(30, 46), QPointF(40, 32), QPointF(66, 32), QPointF(74, 46)}));
        } else {
            p.drawRect(QRectF(4, 24, 58, 46));
            p.drawPolygon(QPolygonF({QPointF(62, 36), QPointF(84, 36), QPointF(96, 54), QPointF(96, 70), QPointF(62, 70)}));
            p.setBrush(QColor(200, 230, 250));
            p.drawRect(QRectF(68, 42, 14, 12));
        }
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(26, 72), 11, 11);
        p.drawEllipse(QPointF(76, 72), 11, 11);
        break;
    case Motif::Pump:
        p.setBrush(c);
        p.drawRoundedRect(QRectF(14, 10, 48, 82), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(22, 20, 32, 22));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(50, 50, 50), 6));
        p.drawPolyline(QPolygonF({QPointF(62, 30), QPointF(82, 36), QPointF(82, 76), QPointF(72, 76)}));
        break;
    case Motif::Bowl:
        p.setBrush(c);
        p.drawChord(QRectF(8, 10, 84, 80), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(150, 150, 150), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 40), QPointF(40, 12));
        p.drawLine(QPointF(56, 40), QPointF(70, 10));
        break;
    case Motif::Table:
        p.setBrush(c);
        p.drawEllipse(QRectF(8, 22, 84, 30));
        p.drawRect(QRectF(44, 46, 12, 40));
        p.drawRect(QRectF(26, 84, 48, 8));
        break;
    case Motif::Tooth: {
        QPainterPath tooth;
        tooth.moveTo(20, 20);
        tooth.cubicTo(30, 4, 70, 4, 80, 20);
        tooth.cubicTo(90, 40, 74, 50, 70, 92);
        tooth.cubicTo(62, 94, 58, 60, 50, 60);
        tooth.cubicTo(42, 60, 38, 94, 30, 92);
        tooth.cubicTo(26, 50, 10, 40, 20, 20);
        p.setBrush(Qt::white);
        p.setPen(QPen(c, 6));
        p.drawPath(tooth);
        break;
    }
    case Motif::Note:
        p.setBrush(c.lighter(170));
        p.drawPolygon(QPolygonF({QPointF(14, 6), QPointF(68, 6), QPointF(86, 24), QPointF(86, 94), QPointF(14, 94)}));
        p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
        for (int y : {36, 52, 68, 82})
            p.drawLine(QPointF(24, y), QPointF(76, y));
        break;
    case Motif::Pencil:
        p.save();
        p.translate(50, 50);
        p.rotate(-45);
        p.setBrush(c);
        p.drawRect(QRectF(-30, -10, 56, 20));
        p.setBrush(QColor(240, 210, 160));
        p.drawPolygon(QPolygonF({QPointF(26, -10), QPointF(46, 0), QPointF(26, 10)}));
        p.setBrush(QColor(230, 120, 140));
        p.drawRect(QRectF(-42, -10, 12, 20));
        p.restore();
        break;
    case Motif::Info:
    case Motif::Help:
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Serif"), 52, QFont::Bold));
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter,
                   d.motif == Motif::Info ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    case Motif::Warning:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(50, 6), QPointF(94, 90), QPointF(6, 90)}));
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 46, QFont::Bold));
        p.drawText(QRectF(0, 22, 100, 70), Qt::AlignCenter, QStringLiteral("!"));
        break;
    case Motif::Camera:
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6, 28, 88, 60), 8, 8);
        p.drawRect(QRectF(30, 16, 30, 14));
        p.setBrush(QColor(200, 220, 240));
        p.drawEllipse(QPointF(50, 58), 20, 20);
        break;
    case Motif::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
            const qreal r = i % 2 ? 18 : 44;
            star << QPointF(50 + r * qCos(a), 54 + r * qSin(a));
        }
        p.setBrush(c);
        p.drawPolygon(star);
        break;
    }
    case Motif::Tag:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(6, 30), QPointF(64, 30), QPointF(94, 50), QPointF(64, 70), QPointF(6, 70)}));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(70, 50), 6, 6);
        break;
    case Motif::Calculator:
        p.setBrush(c);
        p.drawRoundedRect(QRectF(18, 6, 64, 88), 6, 6);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(26, 14, 48, 18));
        p.setBrush(Qt::white);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(27 + col * 17, 42 + row * 16, 11, 10));
        break;
    case Motif::Barcode:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 16, 88, 68));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int i = 0, x = 12; x < 88; ++i) {
            const int w = (i * 7) % 3 + 2;
            p.drawRect(QRectF(x, 22, w, 56));
            x += w + 3;
        }
        break;
    case Motif::Bug:
        p.setPen(QPen(QColor(40, 40, 40), 4));
        for (int y : {36, 54, 72}) {
            p.drawLine(QPointF(14, y - 6), QPointF(86, y + 6));
            p.drawLine(QPointF(86, y - 6), QPointF(14, y + 6));
        }
        p.setBrush(c);
        p.drawEllipse(QRectF(28, 24, 44, 66));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(50, 22), 12, 10);
        break;
    case Motif::Bubble: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 10, 88, 60), 18, 18);
        bubble.moveTo(26, 66);
        bubble.lineTo(20, 92);
        bubble.lineTo(46, 68);
        p.setBrush(c);
        p.drawPath(bubble.simplified());
        p.setBrush(Qt::white);
        for (int x : {30, 50, 70})
            p.drawEllipse(QPointF(x, 40), 6, 6);
        break;
    }
    case Motif::Smile:
        p.setBrush(QColor(250, 210, 50));
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setBrush(dark);
        p.drawEllipse(QPointF(36, 38), 6, 7);
        p.drawEllipse(QPointF(64, 38), 6, 7);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(dark, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(28, 36, 44, 36), 200 * 16, 140 * 16);
        break;
    case Motif::Palette:
        p.setBrush(QColor(230, 200, 150));
        p.drawEllipse(QRectF(6, 12, 88, 76));
        for (const auto& [x, y, colour] : {std::tuple{30.0, 34.0, 0xFFD02020u}, {52.0, 26.0, 0xFF2060D0u},
                                            {72.0, 40.0, 0xFF20A040u}, {66.0, 64.0, 0xFFE0C020u}}) {
            p.setBrush(QColor::fromRgba(colour));
            p.drawEllipse(QPointF(x, y), 8, 8);
        }
        break;
    case Motif::Cart:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 14), QPointF(22, 14), QPointF(32, 66), QPointF(82, 66)}));
        p.setPen(QPen(dark, 3));
        p.setBrush(c.lighter(140));
        p.drawPolygon(QPolygonF({QPointF(24, 24), QPointF(92, 24), QPointF(84, 54), QPointF(30, 54)}));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(36, 82), 8, 8);
        p.drawEllipse(QPointF(76, 82), 8, 8);
        break;
    case Motif::Lightning:
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(58, 4), QPointF(18, 56), QPointF(46, 56), QPointF(36, 96), QPointF(82, 40),
                                 QPointF(54, 40)}));
        break;
    case Motif::Letters: {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6, 14, 88, 72), 10, 10);
        p.setPen(Qt::white);
        const QString text = QLatin1String(d.letters);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), text.size() > 2 ? 26 : 40, QFont::Bold));
        p.drawText(QRectF(6, 14, 88, 72), Qt::AlignCenter, text);
        break;
    }
    }
}

// The name of a glyph file without its folder, extension and size digits;
// the size its name asks for.
struct GlyphName {
    QString base;
    int size = 32;
};
GlyphName parseGlyphName(const QString& fileName)
{
    GlyphName n;
    n.base = QFileInfo(fileName).completeBaseName().toLower();
    static const QRegularExpression sizeDigits(QStringLiteral("(19|22|48)$"));
    const QRegularExpressionMatch m = sizeDigits.match(n.base);
    if (m.hasMatch()) {
        n.size = m.captured(1).toInt();
        n.base.chop(2);
    }
    return n;
}

// The wordmark: the text in the product's colours on a soft gradient.
QImage wordmark(const QSize& size, const QString& text, const QString& line, bool vertical)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x14, 0x28, 0x64));
    g.setColorAt(1, QColor(0x1E, 0x50, 0xB4));
    p.fillRect(image.rect(), g);
    if (vertical) {
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(-90);
        p.translate(-size.height() / 2.0, -size.width() / 2.0);
    }
    const QSizeF area = vertical ? QSizeF(size.height(), size.width()) : QSizeF(size);
    // The mark: a bold Z in a ring.
    const qreal ring = area.height() * 0.7;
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

    const QRectF textRect(ringRect.right() + area.height() * 0.12, 0, area.width() - ringRect.right() - area.height() * 0.2,
                          area.height());
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(std::max(6, int(area.height() * (line.isEmpty() ? 0.42 : 0.36))));
    p.setFont(title);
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

const QStringList& glyphFileNames()
{
    static const QStringList names = [] {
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

QImage DrawGlyph(const QString& fileName)
{
    const GlyphName name = parseGlyphName(fileName);
    GlyphDesign design{Motif::Letters, kNavy, ""};
    QString fallbackLetters;
    if (auto it = designs().constFind(name.base); it != designs().cend()) {
        design = *it;
    } else {
        fallbackLetters = name.base.left(2).toUpper();
    }

    // Drawn large and scaled down, so that small glyphs stay smooth. The
    // background is the button face, as the pictures go on buttons.
    const int board = 200;
    QImage big(board, board, QImage::Format_RGB32);
    big.fill(QColor(0xF0, 0xF0, 0xF0));
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(board / 100.0, board / 100.0);
        const QByteArray letters = fallbackLetters.toLatin1();
        if (!fallbackLetters.isEmpty())
            design.letters = letters.constData();
        drawMotif(p, design);
    }
    return big.scaled(name.size, name.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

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
        return wordmark(QSize(40, 120), QStringLiteral("Zivara"), QString(), true);
    case Logo::ProductAlt:
        return wordmark(QSize(240, 90), QStringLiteral("Zivara ®"), QStringLiteral("Sistema de Gestão"), false);
    case Logo::Miniature:
        return wordmark(QSize(96, 36), QStringLiteral("Zivara"), QString(), false);
    case Logo::ProductLine:
        return wordmark(QSize(240, 90), QStringLiteral("Zivara"), QStringLiteral("Fiscal"), false);
    case Logo::Background: {
        QImage image(1024, 768, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 0, image.height());
        g.setColorAt(0, QColor(0xF2, 0xF4, 0xFA));
        g.setColorAt(1, QColor(0xD6, 0xDD, 0xEE));
        p.fillRect(image.rect(), g);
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

bool SavePictureIfMissing(const QImage& picture, const QString& path)
{
    const QFileInfo target(path);
    // Files copied from other machines may differ in letter case.
    if (picture.isNull() || QFileInfo::exists(os::findFileNoCase(target.absolutePath(), target.fileName())))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return picture.save(path, "BMP");
}

} // namespace admin::internal
