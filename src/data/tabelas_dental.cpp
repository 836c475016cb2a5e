// Table definitions: dental treatment records.
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include <QByteArray>

namespace data {

// The placeholder symbol of the dental default rows: a 6 x 5 pixel,
// 16-colour BMP image, all white.
QByteArray dentalPlaceholderSymbol()
{
    // Built once on the first call and kept; later calls hand out the same bytes, and a QByteArray
    // copy shares its data until someone changes it.
    static const QByteArray image = [] {
        constexpr int width = 6, height = 5;
        // 6 pixels of 4 bits are 24 bits, or 3 bytes, and BMP wants each row to fill a multiple of
        // 4. The value is not derived from width, so a new width needs it worked out again.
        constexpr int rowBytes = 4;  // 6 pixels of 4 bits, padded to 4 bytes
        constexpr int paletteBytes = 16 * 4;
        // File header, info header and palette: 14 + 40 + 64 = 118 bytes before the first pixel.
        // With 4 * 5 = 20 bytes of pixels the whole image is 138 bytes.
        constexpr int offset = 14 + 40 + paletteBytes;
        constexpr int imageBytes = rowBytes * height;
        QByteArray b;
        // BMP numbers are stored low byte first, so u16(4) appends 04 00 whatever the byte order
        // of the machine.
        auto u16 = [&b](int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
        auto u32 = [&b](qint64 v) {
            for (int i = 0; i < 4; ++i)
                b.append(char((v >> (8 * i)) & 0xff));
        };
        b.append("BM", 2);
        u32(offset + imageBytes);
        u32(0);
        u32(offset);
        u32(40);
        u32(width);
        u32(height);
        u16(1);   // planes
        u16(4);   // bits per pixel
        u32(0);   // no compression
        u32(imageBytes);
        u32(0);
        u32(0);
        u32(16);  // colours used
        u32(0);
        // The 16 standard colours, blue-green-red-unused.
        static const unsigned char palette[16][3] = {
            {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
            {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
            {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
        // The palette is written down as red, green, blue and appended in reverse, so {0, 0, 128}
        // goes out as 80 00 00 00. The order of the entries matters: the pixels refer to entry 15,
        // which is white.
        for (const auto& c : palette)
            b.append(char(c[2])).append(char(c[1])).append(char(c[0])).append('\0');
        // One ff byte is two pixels of colour 15, so three of them make the 6 pixels and the zero
        // pads the row. The length must be passed, since an append without it would stop at the
        // zero byte and give rows of 3 bytes.
        for (int row = 0; row < height; ++row)
            b.append("\xff\xff\xff\x00", rowBytes);
        return b;
    }();
    return image;
}

// Inserts rows whose last value is the placeholder symbol, in the order
// given: "insert into table (columns,simbolo) values (...)". The picture is
// written as a hexadecimal literal; the texts are quoted.
bool insertWithPlaceholderSymbol(BuildContext& ctx, const QString& columns, const QList<QStringList>& rows)
{
    // The literal starts X'424d8a000000: "BM", then the size 138 with its low byte first. It is
    // built once per call and repeated in each row.
    const QString symbol = QStringLiteral("X'") + QString::fromLatin1(dentalPlaceholderSymbol().toHex()) + QLatin1Char('\'');
    QStringList values;
    for (const QStringList& row : rows) {
        QStringList quoted;
        for (const QString& v : row)
            quoted << db::quote(v);
        // Added after the quoting loop, because quoting the literal would store its characters
        // instead of the picture's bytes.
        quoted << symbol;
        values << QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // All rows go out in one statement, so the caller must pass at least one row, and each row
    // needs as many values as columns names. The table is the one being built, taken from ctx.def;
    // columns enters the statement unquoted.
    return ctx.exec(QStringLiteral("insert into ") + ctx.def.table + QStringLiteral(" (") + columns
                    + QStringLiteral(",simbolo) values ") + values.join(QLatin1Char(',')));
}

namespace {

// Shared by radiogdt and radiogdthst, so a column added here reaches the live table and its
// history together. The sixteen Dente columns are written as one range.
QString itemColumns()
{
    return QStringLiteral("Recno int; Numero varchar(15); Empresa varchar(15); Tipo varchar(1); Ocorrencia varchar(60); "
                          "Dente0 .. Dente15 varchar(10); Simbolo blob; Desenho char(1); Desconto double(14,4); "
                          "Acrescimo double(14,4); Total double(14,4); PlanoSaude varchar(20); Dentista varchar(50); "
                          "DentistaConvidado varchar(50); QtdeUs double(14,4); Fator double(14,4); Fatura varchar(12); "
                          "Inicio datetime; Fim datetime; Sequencia varchar(10)");
}

// Shared by fotorad and fotoradhst. Foto is a longblob because a plain blob ends at 65,535 bytes
// in MySQL, too little for many photos.
QString photoColumns()
{
    return QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); Cliente varchar(60); Descricao varchar(60); "
                          "Data date; Observacao blob; Foto longblob");
}

} // namespace

void registerDentalRecordTables(TableCatalog& catalog)
{
    // An index is given as its name followed by its column list; here both happen to be the same
    // word.
    catalog.add(networkTable(
        QStringLiteral("radiog"),
        QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
                       "PlanoSaude varchar(20); Data date; Denticao blob; DentistaResponsavel varchar(50); "
                       "Estilo varchar(20); Tipo varchar(1); Dentista varchar(50); Observacao blob; "
                       "DescontoTotal double(14,4); Total double(14,4); Conclusao datetime; Origem varchar(15); "
                       "DentistaOutro varchar(50)"),
        {{QStringLiteral("cliente"), QStringLiteral("cliente")}, {QStringLiteral("numero"), QStringLiteral("numero")}}));

    // The history header lists two pairs in another order; rows move by
    // column name.
    catalog.add(networkTable(
        QStringLiteral("radioghst"),
        QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
                       "PlanoSaude varchar(20); Data date; Denticao blob; Estilo varchar(20); Tipo varchar(1); "
                       "Dentista varchar(50); DentistaResponsavel varchar(50); Observacao blob; "
                       "DescontoTotal double(14,4); Conclusao datetime; Total double(14,4); Origem varchar(15); "
                       "DentistaOutro varchar(50)"),
        {{QStringLiteral("Cliente"), QStringLiteral("Cliente")}}));

    TableDef radiogdt = networkTable(QStringLiteral("radiogdt"), itemColumns());
    // The step is set before the definition is moved into the catalog, as radiogdt must not be
    // used after that. Running it again does no harm: it touches just the rows that are still
    // null.
    radiogdt.after = [](BuildContext& ctx) {
        ctx.exec(QStringLiteral("update radiogdt set sequencia='' where sequencia is null"));
    };
    catalog.add(std::move(radiogdt));
    // Same columns as radiogdt but without its step, so a null Sequencia in the history is left as
    // it is.
    catalog.add(networkTable(QStringLiteral("radiogdthst"), itemColumns()));

    catalog.add(networkTable(QStringLiteral("fotorad"), photoColumns()));
    catalog.add(networkTable(QStringLiteral("fotoradhst"), photoColumns()));

    // Filled in by hand because its registry name, tmp\radiotmp, differs from its table name and
    // its selector is "Tmp".
    TableDef radiotmp;
    radiotmp.registryName = QStringLiteral("tmp\\radiotmp");
    radiotmp.table = QStringLiteral("radiotmp");
    radiotmp.selector = QStringLiteral("Tmp");
    radiotmp.columns = QStringLiteral("Recno int; Ocorrencia varchar(60); Dentes varchar(200); Simbolo blob; "
                                      "Desenho char(1); Descontos double(14,4); Total double(14,4)");
    catalog.add(std::move(radiotmp));

    catalog.add(networkTable(QStringLiteral("reloc"),
                             QStringLiteral("Recno int; Dente varchar(10); Ocorrencia varchar(60); Simbolo longblob; "
                                            "Desenho longblob"),
                             {{QStringLiteral("reloc"), QStringLiteral("dente")}}));
    // Has no Recno column, unlike the other tables registered here.
    catalog.add(networkTable(QStringLiteral("reldente"), QStringLiteral("Dente varchar(10); NomeDente varchar(50)")));

    // The procedure price list: three procedures of the private plan in a new
    // table; a procedure without a plan or without an index falls to the
    // private plan at every build.
    TableDef procede = networkTable(
        QStringLiteral("procede"),
        QStringLiteral("Recno int; Descricao varchar(60); Simbolo blob; Valor double(14,4); PlanoSaude varchar(20); "
                       "CodigoPlano varchar(20); DescricaoPlano varchar(40); IndiceRelacionado varchar(30); "
                       "Grupo varchar(1); ComPer double(14,4); ComVal double(14,4); Custo double(14,4)"),
        {{QStringLiteral("descricao"), QStringLiteral("descricao")}});
    // The order counts: the new rows carry just a description, a price and the symbol, and the two
    // updates after them supply plan and index in the same build.
    procede.after = [](BuildContext& ctx) {
        if (ctx.isEmpty())
            insertWithPlaceholderSymbol(ctx, QStringLiteral("descricao,valor"),
                                        {{QStringLiteral("IMPLANTE STANDARD"), QStringLiteral("900")},
                                         {QStringLiteral("IMPLANTE OSSEOTITE"), QStringLiteral("1900")},
                                         {QStringLiteral("COROA CERAMICA"), QStringLiteral("990")}});
        // Both tests are needed, since in SQL a null is not equal to ''. A procedure that already
        // names a plan keeps it.
        ctx.exec(QStringLiteral("update procede set PlanoSaude='PARTICULAR' where PlanoSaude is null or PlanoSaude=''"));
        ctx.exec(QStringLiteral("update procede set IndiceRelacionado='PARTICULAR' "
                                "where IndiceRelacionado is null or IndiceRelacionado=''"));
    };
    catalog.add(std::move(procede));

    TableDef convenious = networkTable(QStringLiteral("convenious"),
                                       QStringLiteral("Recno int; PlanoSaude varchar(20); Indice double(14,4)"));
    // The plan name is spelled as in the updates of procede, so procedures that fall back to
    // PARTICULAR find a plan of that name here, with index 1.
    convenious.after = [](BuildContext& ctx) {
        ctx.insertRowsIfEmpty(QStringLiteral("planosaude,indice"), {{QStringLiteral("PARTICULAR"), QStringLiteral("1")}});
    };
    catalog.add(std::move(convenious));
}

} // namespace data
