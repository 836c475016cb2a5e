/*
 * Builds address labels, lays them out in rows of up to six and stores the rows in a work table
 * for printing; apart from that, it writes an e-mail list to a text file. The texts from
 * mailingLabel are laid out by labelRows, while remitterRows repeats a single text; either result
 * can go to writeLabelTable.
 */
#include "parties/api/mailing.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/exportfiles.h"
#include "shell/routines/text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace parties {

using namespace Qt::StringLiterals;

// The suffix switches only the address fields, ENDERECO to ENDERECOCOB for instance; the name and
// the attention line come from the same fields either way. Lines end in a lone carriage return.
QString mailingLabel(const db::Query& row, bool billingAddress, bool attention)
{
    const QString suffix = billingAddress ? u"COB"_s : QString();
    const QString cr = u"\r"_s;
    QString label = row.textOf(u"NOME"_s) + cr + row.textOf(u"ENDERECO"_s + suffix) + cr + row.textOf(u"BAIRRO"_s + suffix) + cr
                    + u"Cep:"_s + row.textOf(u"CEP"_s + suffix) + u" "_s + row.textOf(u"CIDADE"_s + suffix) + u" - "_s
                    + row.textOf(u"UF"_s + suffix) + cr;
    if (attention)
        label += u"Atenção de:"_s + row.textOf(u"APELIDO"_s);
    else
        label += cr;
    return label;
}

// Columns are held between 1 and 6, so the step is never zero. Seven labels in 3 columns give rows
// of 3, 3 and 1, the unused places staying empty.
std::vector<LabelRow> labelRows(const QStringList& labels, int columns)
{
    const int perRow = qBound(1, columns, 6);
    std::vector<LabelRow> rows;
    for (int i = 0; i < labels.size(); i += perRow) {
        LabelRow row;
        for (int k = 0; k < perRow && i + k < labels.size(); ++k)
            row[size_t(k)] = labels[i + k];
        rows.push_back(row);
    }
    return rows;
}

// The quantity counts rows, not labels: 2 with 3 columns gives six copies. A negative quantity
// gives no rows.
std::vector<LabelRow> remitterRows(const QString& label, int quantity, int columns)
{
    LabelRow row;
    for (int k = 0; k < qBound(1, columns, 6); ++k)
        row[size_t(k)] = label;
    return std::vector<LabelRow>(size_t(qMax(0, quantity)), row);
}

void writeLabelTable(shell::HubContext& hub, const std::vector<LabelRow>& rows)
{
    hub.sql().ClearWorkTable(u"Etiqueta"_s, u"Tmp"_s);
    for (const LabelRow& row : rows) {
        QStringList values;
        // Empty places are quoted too, so the values always match the six columns named.
        for (const QString& label : row)
            values << db::quote(label);
        hub.sql().ExecTmpSql(u"insert into etiqueta (Etiqueta1,Etiqueta2,Etiqueta3,Etiqueta4,Etiqueta5,Etiqueta6) values ("_s
                             + values.join(u","_s) + u")"_s);
    }
}

QString emailListFile(const QString& typed)
{
    const QString name = shell::TrimText(typed);
    // The test is case-sensitive and looks anywhere in the name: "clientes" becomes
    // "clientes.txt".
    return name.contains(u".txt"_s) ? name : name + u".txt"_s;
}

QString emailListFolder(shell::HubContext& hub) { return hub.programFolder() + u"/txt"_s; }

// On false, an empty error means the name or the replacement was turned down, and a filled one
// means the write failed. The caller may pass no error string.
bool writeEmailList(shell::HubContext& hub, const QString& typed, const QString& line, QString* error)
{
    // The name typed stays inside the lists' folder, and a list there is
    // replaced only when the user says so (declined: false, no error).
    const QString folder = emailListFolder(hub);
    const QString path = shell::exportFilePath(folder, emailListFile(typed));
    if (!shell::exportNameInside(path, emailListFile(typed), folder) || !shell::mayReplaceFile(path)) {
        if (error)
            error->clear();
        return false;
    }
    // Opening a file does not create its folder, so the folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray bytes = line.toLatin1();
    // Flushing belongs to the check because a buffered write may fail only then. Truncation comes
    // first, so a failed write does not bring the earlier list back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = u"["_s + file.fileName() + u"]: "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace parties
