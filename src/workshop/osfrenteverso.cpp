/*
 * Paints a two-page workshop order form on fixed positions in millimetres. The constructor sets
 * the margins and a default number; whoever fills the form puts the order's texts and pictures in
 * its fields before painting, and paintPage then sends page 0 to the front and any other page to
 * the back. The front prints the customer and equipment data above blocks ruled for handwriting,
 * while the back takes nothing from the order but its picture. Both pages draw through Folha, a
 * wrapper that turns millimetres into painter units, and stack their bands downwards with a
 * running y that grows by the height of the band just finished.
 */
#include "workshop/osfrenteverso.h"
#include "data/documentkinds.h"
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <initializer_list>

namespace workshop::internal {

using namespace Qt::StringLiterals;

namespace {

// Default text widths, centring, full-width rules and the last column of some tables come from
// this value, but most positions are plain numbers, so changing it alone does not rescale the
// form.
constexpr double kLarguraFolha = 200.0;  // the band's width inside the 5 mm margins

// Drawing in millimetres: the painter works in tenths so that the fonts
// keep their sizes in points.
class Folha {
public:
    // Keeps a reference, so the painter must outlive this object. The state saved here and
    // restored in the destructor keeps the scale, pen and font from leaking to whatever paints
    // next.
    explicit Folha(QPainter& p) : p_(p)
    {
        p_.save();
        // One unit is now a tenth of the caller's, which is why the drawing methods multiply by
        // 10. The pen width of 2 set next is therefore 0.2 mm.
        p_.scale(0.1, 0.1);
        p_.setPen(QPen(Qt::black, 2));
    }
    ~Folha() { p_.restore(); }

    // Draws text with its top left corner at x, y. A width of 0 means up to the right edge of the
    // band. Text is neither wrapped nor clipped, so a value longer than its cell runs over the
    // neighbouring one.
    void texto(double x, double y, const QString& t, double pt = 8, bool negrito = false, double largura = 0,
               Qt::Alignment a = Qt::AlignLeft, const char* familia = "Arial")
    {
        QFont f(QString::fromLatin1(familia));
        // A point is 0.3528 mm, or 3.528 of these units: 8 pt gives 28.2 and becomes 28 pixels, 6
        // pt becomes 21. Sizing in pixels ties the letters to the scaled sheet and not to the
        // device's resolution. The floor of 1 is there because Qt refuses a pixel size of zero.
        f.setPixelSize(std::max(1, int(pt * 3.528 + 0.5)));
        f.setBold(negrito);
        p_.setFont(f);
        const double w = largura > 0 ? largura : kLarguraFolha - x;
        p_.drawText(QRectF(x * 10, y * 10, w * 10, pt * 5), int(a | Qt::AlignTop) | Qt::TextDontClip, t);
    }
    // A caption in MS Serif 6 pt.
    void miudo(double x, double y, const QString& t) { texto(x, y, t, 6, false, 0, Qt::AlignLeft, "MS Serif"); }
    // Centres over the whole band width, so it does not suit a title that belongs to a single
    // column.
    void centrado(double y, const QString& t, double pt, bool negrito = true) { texto(0, y, t, pt, negrito, kLarguraFolha, Qt::AlignHCenter); }
    // The thickness is a multiple of the normal line: 2 draws 0.4 mm. The normal pen is put back
    // afterwards because linha sets none of its own and would inherit the thick one.
    void caixa(double x, double y, double w, double h, double espessura = 1)
    {
        p_.setPen(QPen(Qt::black, 2 * espessura));
        p_.drawRect(QRectF(x * 10, y * 10, w * 10, h * 10));
        p_.setPen(QPen(Qt::black, 2));
    }
    void linha(double x1, double y1, double x2, double y2) { p_.drawLine(QPointF(x1 * 10, y1 * 10), QPointF(x2 * 10, y2 * 10)); }
    void horizontal(double y, double x1 = 0, double x2 = kLarguraFolha) { linha(x1, y, x2, y); }
    void vertical(double x, double y1, double y2) { linha(x, y1, x, y2); }
    // A null image leaves its area blank. Any other is stretched to the rectangle given, without
    // keeping its proportions.
    void figura(double x, double y, double w, double h, const QImage& i)
    {
        if (!i.isNull())
            p_.drawImage(QRectF(x * 10, y * 10, w * 10, h * 10), i);
    }
    // A fuel gauge: a half circle with its marks and the pointer at rest.
    void marcador(double x, double y, double w, double h)
    {
        // The rectangle is twice as high as the gauge because the arc is the upper half of its
        // ellipse. Qt counts angles in sixteenths of a degree from three o'clock, so 180 * 16 is
        // that half.
        const QRectF arco(x * 10, y * 10, w * 10, h * 20);
        p_.drawArc(arco, 0, 180 * 16);
        const QStringList marcas = {u"E"_s, u"1/4"_s, u"1/2"_s, u"3/4"_s, u"F"_s};
        // Five labels, each 6 mm wide, are spread so that the first starts at x and the last ends
        // at x + w. With w = 64.3 the step is 14.575 and the last one starts at 58.3.
        for (int i = 0; i < marcas.size(); ++i)
            texto(x + i * (w - 6) / 4, y + h - 3, marcas[i], 6, false, 6, Qt::AlignHCenter);
    }

private:
    QPainter& p_;
};

// Rows ruled every `passo` millimetres from `de` to `ate`.
void pautas(Folha& f, double de, double ate, double passo)
{
    // The 0.1 keeps a rule, after the rounding of repeated additions, from landing on the limit
    // itself, where a border usually runs. From 7 to 59.3 by 6.5 it draws nine rules, the last at
    // 59. The step must be positive or the loop does not end.
    for (double y = de; y < ate - 0.1; y += passo)
        f.horizontal(y);
}

} // namespace

TOsFrenteVerso::TOsFrenteVerso()
{
    // The 200 mm band width counts on these side margins, so the two have to change together.
    margins = QMarginsF(5, 5, 5, 5);
    // The number's design text.
    QrNumero = QString(data::kind::ServiceOrder) + u"-000000000/00"_s;
}

// The page rectangle is ignored: the layout is fixed and does not adapt to another paper size.
void TOsFrenteVerso::paintPage(int page, QPainter& painter, const QRectF&)
{
    if (page == 0)
        paintFront(painter);
    else
        paintBack(painter);
}

// The five bands add up to 275.1 mm. Changing one height means changing both its box and the
// increment of y that follows it, or the bands below will overlap or leave a gap.
void TOsFrenteVerso::paintFront(QPainter& p) const
{
    Folha f(p);
    // Cabecalho (70.1): the customer and the equipment.
    f.caixa(0, 0, kLarguraFolha, 70.1);
    f.figura(1.6, 1.6, 196.6, 17.2, ImagemFrente);
    // These rules make the rows of the header, and the verticals after them cut each row into
    // cells. A vertical's start and end must match two of these heights, otherwise it crosses a
    // row that is divided differently.
    for (double y : {19.6, 27.0, 35.0, 43.0, 50.8, 57.6, 63.8})
        f.horizontal(y);
    f.vertical(166.7, 19.6, 35.0);
    f.vertical(64.0, 35.0, 63.8);
    f.vertical(142.0, 35.0, 63.8);
    f.vertical(97.7, 35.0, 43.0);
    f.vertical(174.4, 35.0, 50.8);
    f.vertical(106.2, 43.0, 50.8);
    f.vertical(103.2, 63.8, 70.1);
    f.vertical(142.0, 63.8, 70.1);
    // Captions for 22 cells. Fifteen get a value below; the other seven, such as CONTATO, TENSÃO
    // and TÉCNICO(S), stay empty to be filled in by hand.
    const struct {
        double x, y;
        const char* texto;
    } legendas[] = {{1.6, 20.1, "CLIENTE:"},        {167.7, 20.1, "NÚMERO:"},        {1.6, 27.5, "Endereço:"},
                    {167.7, 27.5, "Data:"},         {1.6, 35.5, "BAIRRO:"},          {64.6, 35.5, "CEP:"},
                    {98.7, 35.5, "CIDADE/ESTADO:"}, {142.9, 35.5, "FONE:"},          {175.4, 35.5, "FAX:"},
                    {1.6, 43.7, "CNPJ:"},           {64.6, 43.7, "Insc.Est.:"},      {107.2, 43.4, "CONTATO:"},
                    {175.4, 43.4, "HORAS TOTAIS:"}, {1.6, 51.1, "EQUIPAMENTO:"},     {64.6, 51.1, "MODELO:"},
                    {142.9, 51.3, "N.SÉRIE:"},      {1.6, 57.9, "N. DO ELEMENTO:"},  {64.6, 57.9, "N. DO MOTOR:"},
                    {142.9, 57.9, "TENSÃO:"},       {1.6, 64.0, "SOLICITAÇÃO DE:"},  {104.2, 64.3, "N.DE PATRIMÔNIO:"},
                    {142.9, 64.3, "TÉCNICO(S):"}};
    // The captions hold accented letters in narrow strings, so they must be read as UTF-8;
    // fromLatin1 would print two characters for each accent. The places that use fromLatin1 have
    // plain ASCII texts.
    for (const auto& l : legendas)
        f.miudo(l.x, l.y, QString::fromUtf8(l.texto));
    // Each width stops short of the next vertical rule: this one ends at 164.8, before the rule at
    // 166.7. The width does not cut a long name, as texto does not clip.
    f.texto(1.6, 23.0, QrNomeCliente, 8, false, 163.2);
    f.texto(167.7, 23.0, QrNumero, 8, false, 31);
    f.texto(1.6, 30.7, Endereco, 8, false, 164);
    f.texto(167.7, 30.7, QrData, 8, false, 31);
    f.texto(1.6, 38.9, Bairro, 8, false, 62);
    f.texto(64.6, 38.9, Cep, 8, false, 33);
    f.texto(98.7, 38.9, QrCidadeEstado, 8, false, 43);
    f.texto(142.9, 38.9, FoneComercial, 8, false, 31);
    f.texto(175.4, 38.9, Fax, 8, false, 24);
    f.texto(1.6, 46.6, QrCNPJ, 8, false, 62);
    f.texto(64.6, 46.6, InscricaoEstadual, 8, false, 41);
    // From here the values stand to the right of their captions and not under them, so x has to
    // clear the caption's length.
    f.texto(19.6, 52.7, QrEquipamento, 8, false, 44);
    f.texto(75.7, 52.7, QrModelo, 8, false, 66);
    f.texto(153.5, 52.7, QrSerie, 8, false, 46);
    f.texto(21.2, 65.4, QrDefeitoReclamado, 8, false, 81);

    // RLBand2 (59.3): the service done, written by hand.
    double y = 70.1;
    f.caixa(0, y, kLarguraFolha, 59.3);
    f.centrado(y + 1, u"SERVIÇO EXECUTADO"_s, 10);
    pautas(f, y + 7, y + 59.3, 6.5);

    // RLBand3 (54.5): travel and expenses.
    y += 59.3;
    f.caixa(0, y, kLarguraFolha, 54.5);
    f.centrado(y + 1, u"DESLOCAMENTO / DESPESAS"_s, 10);
    const double colunas[] = {110, 130, 155, 178};
    const char* cabecas[] = {"QT", "VALOR", "TOTAL", "DATA"};
    for (int i = 0; i < 4; ++i) {
        f.vertical(colunas[i], y + 6, y + 54.5);
        f.texto(colunas[i] + 1, y + 6.5, QString::fromLatin1(cabecas[i]), 9, true, 20);
    }
    const char* despesas[] = {"HORAS VIAJADAS",
                              "KM PERCORRIDO",
                              "HOSPEDAGEM (+ TAXA ADMINISTRATIVA DE 20%)",
                              "REFEIÇÃO (+ TAXA ADMINISTRATIVA DE 20%)",
                              "PASSAGEM (+ TAXA ADMINISTRATIVA DE 20%)",
                              "BALSA (+ TAXA ADMINISTRATIVA DE 20%)",
                              "TAXI (+ TAXA ADMINISTRATIVA DE 20%)",
                              "OUTRAS (+ TAXA ADMINISTRATIVA DE 20%)"};
    // Eight rows of 4.9 mm run from y + 11 to y + 50.2, leaving 4.3 mm of the band for the
    // subtotal. A ninth expense would push the subtotal out of the box.
    double linha = y + 11;
    for (const char* d : despesas) {
        f.horizontal(linha);
        f.texto(1.6, linha + 0.8, QString::fromUtf8(d), 8, false, 106);
        linha += 4.9;
    }
    f.horizontal(linha);
    f.texto(1.6, linha + 0.8, u"1. SUB-TOTAL"_s, 9, true, 106);

    // RLBand4 (53.4): hours worked.
    y += 54.5;
    f.caixa(0, y, kLarguraFolha, 53.4);
    f.centrado(y + 1, u"HORAS TRABALHADAS"_s, 10);
    // Left edges of the eight columns. This list and the titles below are read by the same index,
    // so they must keep the same length. The edge at 0 gets no rule because the box already draws
    // it.
    const double horas[] = {0, 30, 50, 70, 90, 110, 135, 165};
    for (double x : horas)
        if (x > 0)
            f.vertical(x, y + 6, y + 43);
    const std::pair<const char*, const char*> titulos[] = {{"DATA DO", "SERVIÇO"}, {"INICIO", "Hs / Min"}, {"FIM", "Hs / Min"},
                                                           {"INICIO", "Hs / Min"}, {"FIM", "Hs / Min"}, {"TOTAL", "HORAS"},
                                                           {"VALOR POR", "HORAS"},  {"TOTAIS", ""}};
    for (size_t i = 0; i < std::size(titulos); ++i) {
        // A column ends where the next begins, and the last at the band's edge: the first is 30 mm
        // wide, the last 200 - 165 = 35.
        const double x = horas[i], w = (i + 1 < std::size(horas) ? horas[i + 1] : kLarguraFolha) - x;
        f.texto(x, y + 6.5, QString::fromUtf8(titulos[i].first), 7, true, w, Qt::AlignHCenter);
        f.texto(x, y + 9.5, QString::fromUtf8(titulos[i].second), 7, true, w, Qt::AlignHCenter);
    }
    // Six rows of 5 mm between y + 13 and y + 43, where the column rules also stop. The 10.4 mm
    // left under them hold the two totals, from x = 110 to the right.
    pautas(f, y + 13, y + 44, 5);
    f.horizontal(y + 43);
    f.texto(110, y + 44, u"2. SUB-TOTAL"_s, 9, true, 55);
    f.horizontal(y + 48.3, 110);
    f.texto(110, y + 49, u"TOTAL GLOBAL (1+2)"_s, 9, true, 55);

    // RLBand10 (37.8): the customer's authorisation.
    y += 53.4;
    f.caixa(0, y, kLarguraFolha, 37.8);
    // The sentence is split by hand into two calls because texto does not wrap.
    f.texto(1.6, y + 1, u"Autorizo e confirmo a execução desta Ordem de Serviço, responsabilizando-nos para efeitos legais,"_s, 9);
    f.texto(1.6, y + 5, u"pelos débitos provenientes da aplicação de peças, mão de obra e as despesas supra mencionadas."_s, 9);
    f.texto(1.6, y + 10, u"NOME/DATA:"_s, 8);
    f.horizontal(y + 14.5);
    f.centrado(y + 15, u"PREENCHER EM CASO DE PARTIDA TÉCNICA"_s, 9);
    f.horizontal(y + 19.5);
    f.texto(1.6, y + 20.5, u"N. DO PEDIDO:"_s, 8, false, 48);
    f.texto(51.6, y + 20.5, u"CÓD. DO CLIENTE:"_s, 8, false, 48);
    f.texto(101.6, y + 20.5, u"DATA DO PEDIDO:"_s, 8, false, 48);
    f.texto(151.6, y + 20.5, u"N. DA NOTA FISCAL:"_s, 8, false, 48);
    for (double x : {50.0, 100.0, 150.0})
        f.vertical(x, y + 19.5, y + 26);
    f.horizontal(y + 26);
    // The signature line runs from 60 to 140, centred on the 200 mm band like the caption under
    // it.
    f.horizontal(y + 32.5, 60, 140);
    f.texto(0, y + 33, u"ASSINATURA DO CLIENTE"_s, 8, false, kLarguraFolha, Qt::AlignHCenter);
}

// The six areas, picture included, add up to 259.9 mm and follow the same running y as the front.
void TOsFrenteVerso::paintBack(QPainter& p) const
{
    Folha f(p);
    // RLBand1 (20.9): the picture.
    f.figura(1.6, 1.6, 196.6, 17.2, ImagemVerso);

    // RLBand5 (44.4): the service done.
    double y = 20.9;
    f.caixa(0, y, kLarguraFolha, 44.4);
    f.centrado(y + 1, u"SERVIÇO EXECUTADO"_s, 10);
    pautas(f, y + 7, y + 44.4, 6.2);

    // RLBand6 (15.3): the module.
    y += 44.4;
    f.caixa(0, y, kLarguraFolha, 15.3, 2);
    f.texto(1.6, y + 2, u"MODULO / SÉRIE:"_s, 8, false, 60);
    f.texto(80, y + 2, u"ELETRONIKON"_s, 8, false, 50);
    f.texto(140, y + 2, u"ELETRO PNUMATICO"_s, 8, false, 58);
    // Tick boxes for the two captions before them. They lie inside the captions' text rectangles,
    // so a caption longer than 40 mm (120 - 80) or 45 mm (185 - 140) would run into its box.
    f.caixa(120, y + 2, 4, 4);
    f.caixa(185, y + 2, 4, 4);

    // RLBand7 (53.4): the inspection report.
    y += 15.3;
    f.caixa(0, y, kLarguraFolha, 53.4, 2);
    f.centrado(y + 1, u"RELATÓRIO DE INSPEÇÃO"_s, 9);
    // The position in this list decides the cell, eight to a row, so inserting a text shifts all
    // those after it.
    const char* celulas[] = {"TEMP",    "COMPR.",  "ÓLEO",     "ENCONT.",  "DEIXADA", "PRESSÃO BAR", "ENCONTRADA", "DEIXADA",
                             "TRAB.",   "C",       "CARGA",    "ALIVIO",   "CARGA",   "ALIVIO",      "MARCA",      "VOLTAG",
                             "CLIENTE", "AMB",     "NOMNAL",   "AMP.",     "CARGA",   "RELE",        "TEMP.",      "TIPO",
                             "POTENCIA", "MOTOR",  "OLÉO",     "MARCA",    "TIPO",    "NÍVEL",       "COMPRES",    "MOTOR"};
    const int porLinha = 8;
    const double celula = kLarguraFolha / porLinha, alto = 8;
    for (size_t i = 0; i < std::size(celulas); ++i) {
        // Column is the remainder and row the quotient: entry 10, the first CARGA, goes to column
        // 2 of row 1, at x = 50 and y + 14. Cells are 25 by 8 mm.
        const double cx = double(i % porLinha) * celula, cy = y + 6 + double(i / porLinha) * alto;
        f.caixa(cx, cy, celula, alto);
        f.texto(cx + 0.8, cy + 0.6, QString::fromUtf8(celulas[i]), i % 2 ? 6 : 7, false, celula - 1.6, Qt::AlignLeft, "MS Serif");
    }
    // Starts 1 mm under the four rows of cells, at y + 39. The 4 is fixed, so a 33rd cell would
    // open a fifth row on top of this block.
    const double secador = y + 6 + 4 * alto + 1;
    f.texto(1.6, secador, u"SECADOR GÁS"_s, 7, true, 30, Qt::AlignLeft, "MS Serif");
    const char* gases[] = {"(   ) R 22", "(   ) R 404", "(   ) R 134", "(   ) R 502"};
    for (int i = 0; i < 4; ++i)
        f.texto(32 + i * 20, secador, QString::fromLatin1(gases[i]), 6, false, 20, Qt::AlignLeft, "MS Serif");
    const char* medidas[] = {"PONTO DE ORVALHO", "TEMP AMBIEN", "PRES.COMP", "DESLIGADO", "PRESSÃO", "LIGA VENTILADOR", "HS TRAB.",
                             "HS EM", "CARGA"};
    // Five to a line, 22 mm apart; the integer division picks the line. HS EM, entry 7, falls at x
    // = 45.6 on the second line, level with COND AR ASP. The first line ends at 110.6, just before
    // the block at x = 112.
    for (int i = 0; i < 9; ++i)
        f.texto(1.6 + (i % 5) * 22, secador + 3.5 + (i / 5) * 3, QString::fromUtf8(medidas[i]), 6, false, 21, Qt::AlignLeft,
                "MS Serif");
    f.texto(112, secador + 6.5, u"COND AR ASP"_s, 6, false, 20, Qt::AlignLeft, "MS Serif");
    f.texto(130, secador + 6.5, u"(    )  PURO"_s, 6, false, 16, Qt::AlignLeft, "MS Serif");
    f.texto(146, secador + 6.5, u"(    )  POLUIDO"_s, 6, false, 18, Qt::AlignLeft, "MS Serif");
    f.texto(112, secador + 9.5, u"FILTRO AR"_s, 6, false, 20, Qt::AlignLeft, "MS Serif");
    f.texto(130, secador + 9.5, u"(    )  SUJO"_s, 6, false, 16, Qt::AlignLeft, "MS Serif");
    f.texto(146, secador + 9.5, u"(    )  LIMPO"_s, 6, false, 18, Qt::AlignLeft, "MS Serif");

    // RLBand8 (76.7): the parts to replace.
    y += 53.4;
    f.caixa(0, y, kLarguraFolha, 76.7, 2);
    f.centrado(y + 1, u"RELAÇÃO DE PEÇAS PARA SUBSTITUIÇÃO"_s, 10);
    f.texto(1.6, y + 7, u"CODIGO"_s, 9, false, 38);
    f.texto(41.6, y + 7, u"QTDE"_s, 9, false, 18);
    f.texto(61.6, y + 7, u"DESCRIÇÃO"_s, 9, false, 130);
    f.vertical(40, y + 6.5, y + 69);
    f.vertical(60, y + 6.5, y + 69);
    // Thirteen rules, from y + 6.5 to y + 68.9, make twelve spaces of 5.2 mm. The first holds the
    // column titles, which leaves eleven for parts.
    pautas(f, y + 6.5, y + 70, 5.2);
    f.horizontal(y + 69);
    f.texto(1.6, y + 70.5, u"Data:"_s, 9, false, 60);
    f.texto(80, y + 70.5, u"Técnico:"_s, 9, false, 100);

    // RLBand11 (49.2): the travel expenses.
    y += 76.7;
    f.caixa(0, y, kLarguraFolha, 49.2);
    f.centrado(y + 1, u"RELATÓRIO DE DESPESAS DE VIAGENS"_s, 12);
    // Five equal columns of 40 mm fill the band. The lower table has its own edges in xs, so the
    // rules of the two halves do not line up beyond x = 40.
    const char* cima[] = {"LOCAL", "DIAS", "H.SAIDA", "CHEGADA", "H.CHEGADA"};
    for (int i = 0; i < 5; ++i) {
        f.texto(i * 40.0, y + 8, QString::fromLatin1(cima[i]), 10, true, 40, Qt::AlignHCenter);
        if (i > 0)
            f.vertical(i * 40.0, y + 7.5, y + 24);
    }
    f.horizontal(y + 7.5);
    f.horizontal(y + 24);
    const char* baixo[] = {"PLACA", "COMBUSTIVEL", "KM INICIAL", "KM FINAL"};
    const double xs[] = {0, 40, 110, 155};
    for (int i = 0; i < 4; ++i) {
        f.texto(xs[i], y + 25, QString::fromLatin1(baixo[i]), 10, true, (i < 3 ? xs[i + 1] : kLarguraFolha) - xs[i], Qt::AlignHCenter);
        if (i > 0)
            f.vertical(xs[i], y + 24, y + 49.2);
    }
    // The gauge sits in the COMBUSTIVEL column, from 40 to 110: it spans 43 to 107.3, about 3 mm
    // clear on each side. Moving those edges in xs means moving it too.
    f.marcador(43, y + 31, 64.3, 11.9);
}

} // namespace workshop::internal
