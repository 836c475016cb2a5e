// Table definitions: alerts, courses and rental categories.
//
// The news of program changes (zorurad) lives on the vendor's central
// database and is only read; this program builds no table for it.
#include "data/tabledef.h"

namespace data {

void registerAlertTables(TableCatalog& catalog)
{
    // The task alerts of the user working at this workstation; short-lived
    // rows of the alert generator.
    TableDef alerta;
    alerta.registryName = QStringLiteral("loc\\sinaloalerta");
    alerta.table = QStringLiteral("sinaloalerta");
    alerta.selector = QStringLiteral("Local");
    alerta.columns = QStringLiteral("Recno int; RecnoRelacionado int; AplicativoRelacionado varchar(50); "
                                    "ClienteAssunto varchar(60); Atividade varchar(100); Situacao varchar(30); "
                                    "Responsavel varchar(40); DataHoraAviso datetime; DataHoraCriacao datetime; "
                                    "usuario varchar(40); Documento varchar(20)");
    catalog.add(std::move(alerta));

    TableDef curso;
    curso.registryName = QStringLiteral("curso");
    curso.table = QStringLiteral("curso");
    curso.selector = QStringLiteral("Rede");
    curso.columns = QStringLiteral("Recno int; Titulo varchar(50); Revisao varchar(10); DataRevisao date; "
                                   "script longblob; Imagem blob");
    catalog.add(std::move(curso));

    // Video-rental prices per film category and weekday.
    TableDef categoria;
    categoria.registryName = QStringLiteral("categoria");
    categoria.table = QStringLiteral("categoria");
    categoria.selector = QStringLiteral("Rede");
    categoria.columns = QStringLiteral("Recno int; Categoria varchar(15); DiaSemana varchar(10); Valor24 double(16,4); "
                                       "Valor48 double(16,4); Valor72 double(16,4); Ticket24 double(16,4); "
                                       "Ticket48 double(16,4); Ticket72 double(16,4); ValorTicket double(16,4); "
                                       "Feriado char(1); VesperaFeriado char(1)");
    catalog.add(std::move(categoria));
}

} // namespace data
