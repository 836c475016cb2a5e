/*
 * Checks that a zip archive can be read to its end and puts libzip's error codes into words for
 * the user. zipReadsWhole() opens the archive, reads its entries one after another into a
 * throwaway buffer and stops at the first trouble; its reason comes from zipErrorText(), or is a
 * fixed text for an archive with no entries.
 */
#include "platform/os/ziparchive.h"
#include <QByteArray>
#include <QFile>
#include <zip.h>

namespace os {

QString zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("não é um arquivo zip: chegou incompleto ou danificado");
    case ZIP_ER_INCONS:
        return QStringLiteral("o arquivo zip está inconsistente: chegou incompleto ou danificado");
    case ZIP_ER_CRC:
        return QStringLiteral("o conteúdo do arquivo zip não confere com a sua soma de verificação: chegou danificado");
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("o arquivo zip acaba antes do que diz: chegou incompleto");
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return QStringLiteral("o arquivo não foi encontrado ou não pôde ser aberto");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("o arquivo zip usa compressão ou criptografia que este programa não lê");
    case ZIP_ER_MEMORY:
        return QStringLiteral("faltou memória para ler o arquivo zip");
    // Other codes carry libzip's own text, copied into a QString before zip_error_fini() frees it.
    default: {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString text = QStringLiteral("o arquivo zip está danificado (") + QString::fromUtf8(zip_error_strerror(&e))
                             + QLatin1Char(')');
        zip_error_fini(&e);
        return text;
    }
    }
}

bool zipReadsWhole(const QString& path, QString& why)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' headers already on
    // opening.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        why = zipErrorText(code);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    bool whole = count > 0;
    if (!whole)
        why = QStringLiteral("o arquivo zip não contém nada");
    for (zip_int64_t i = 0; whole && i < count; ++i) {
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        // -1 marks an entry that would not open. Otherwise the loop ends with 0 at the end of the
        // data or a negative number on an error, such as a checksum that does not match.
        zip_int64_t n = file ? 1 : -1;
        while (file && (n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
        }
        if (n < 0) {
            whole = false;
            // The error lies with the entry once it is open, and with the archive when opening it
            // failed.
            why = zipErrorText(file ? zip_error_code_zip(zip_file_get_error(file)) : zip_error_code_zip(zip_get_error(archive)));
        }
        // The entry is closed in either case, but a reason already found is not overwritten.
        if (file && zip_fclose(file) != 0 && whole) {
            whole = false;
            why = zipErrorText(ZIP_ER_CRC);
        }
    }
    // Closes the archive and frees it without writing anything back.
    zip_discard(archive);
    return whole;
}

} // namespace os
