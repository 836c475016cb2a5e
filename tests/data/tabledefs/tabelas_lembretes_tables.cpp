// The reference column lists of the tables that src/data/tabelas_lembretes.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasLembretesTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"icatividade", Db::Main, "icatividade", 16,
         "Recno int; NomeAtividade varchar(70); DescricaoAtividade blob; Periodicidade varchar(20); "
         "UltimoAtividade datetime; EnviarPara varchar(50); EnviarIsso blob; EnviarTexto blob; "
         "Simbolo blob; Prazo int; Visivel varchar(1); Ativo varchar(1); Programada varchar(1); "
         "Responsavel varchar(40); Acompanhamento blob; pontuacao int",
         kUnchecked},
        {"assunto", Db::Main, "assunto", 3,
         "Recno int; Assunto varchar(70); Descricao longblob",
         kUnchecked},
        {"perfil", Db::Main, "perfil", 7,
         "Recno int; cliente varchar(60); perfil blob; criador varchar(40); datacriacao datetime; "
         "atualizou varchar(40); dataatualizou datetime",
         kUnchecked},
        {"ictarefa", Db::Main, "ictarefa", 7,
         "Recno int; NomeAtividade varchar(70); Periodicidade varchar(20); HoraExecutar datetime; "
         "Concluido datetime; Simbolo blob; SimboloConclusao blob",
         kUnchecked},
        {"tmp\\icexecutando", Db::Scratch, "icexecutando", 10,
         "Recno int; Atividade varchar(70); HoraExecutar datetime; Comecou datetime; Concluido datetime; "
         "Duracao int; Arquivo varchar(70); Local varchar(70); Obs varchar(100); "
         "Periodicidade varchar(20)",
         kUnchecked},
        {"icexecutado", Db::Main, "icexecutado", 10,
         "Recno int; Atividade varchar(70); HoraExecutar datetime; Comecou datetime; Concluido datetime; "
         "Duracao int; Arquivo varchar(70); Local varchar(70); Obs varchar(100); "
         "Periodicidade varchar(20)",
         kUnchecked},
        {"procedimento", Db::Main, "procedimento", 8,
         "Recno int; Identidade varchar(20); Titulo varchar(100); Operador varchar(40); "
         "DataHoraCriacao datetime; DataHoraAtualizado datetime; Direitos longblob; Texto longblob",
         "posicao(identidade)"},
        {"priori", Db::Main, "priori", 3,
         "Recno int; Prioridade varchar(30); Tempo int",
         kUnchecked},
        {"situacao", Db::Main, "situacao", 2,
         "Recno int; Situacao varchar(30)",
         kUnchecked},
        {"lembrete", Db::Main, "lembrete", 11,
         "Recno int; numero varchar(10); usuarioorigem varchar(40); usuariodestino varchar(40); "
         "DataHoraEnviado datetime; DataHoraLido datetime; DataHoraArquivar datetime; assunto longblob; "
         "DataHoraLembrar datetime; prioridade varchar(20); LembrarTimer int",
         kUnchecked},
        {"lembretehst", Db::Main, "lembretehst", 11,
         "Recno int; numero varchar(10); usuarioorigem varchar(40); usuariodestino varchar(40); "
         "DataHoraEnviado datetime; DataHoraLido datetime; DataHoraArquivar datetime; assunto longblob; "
         "DataHoraLembrar datetime; prioridade varchar(20); LembrarTimer int",
         kUnchecked},
        {"ligacao", Db::Main, "ligacao", 6,
         "Recno int; Operador varchar(40); Fantasia varchar(60); NumeroLigado varchar(40); "
         "inicio datetime; fim datetime",
         kUnchecked},
        {"usutmp", Db::Main, "usutmp", 7,
         "Recno int; Usuario varchar(40); Data datetime; DataAtividade datetime; status varchar(1); "
         "setor varchar(30); Foto longblob",
         "usuario(usuario)"},
        {"posvenda", Db::Main, "posvenda", 11,
         "Recno int; Numero varchar(15); Fantasia varchar(60); DataVenda date; Vendedor varchar(40); "
         "VendedorPosVenda varchar(40); Contato varchar(20); Telefones varchar(40); DataPosVenda date; "
         "DescricaoProblema varchar(100); Situacao varchar(30)",
         kUnchecked},
        {"posvendahst", Db::Main, "posvendahst", 10,
         "Recno int; Fantasia varchar(60); DataVenda date; Vendedor varchar(40); "
         "VendedorPosVenda varchar(40); Contato varchar(20); Telefones varchar(40); DataPosVenda date; "
         "DescricaoProblema varchar(100); Situacao varchar(30)",
         kUnchecked},
        {"projeto", Db::Main, "projeto", 9,
         "Recno int; setor varchar(30); Projeto varchar(60); Criador varchar(60); Gerente varchar(60); "
         "Descritiva blob; Inicio date; Prazo date; Conclusao date",
         kUnchecked},
        {"projetoetapa", Db::Main, "projetoetapa", 10,
         "Recno int; Projeto varchar(60); Etapa varchar(60); Criador varchar(60); Gerente varchar(60); "
         "Responsavel varchar(60); Inicio date; Prazo date; Conclusao date; Descricao blob",
         kUnchecked},
        {"projetoocorrencia", Db::Main, "projetoocorrencia", 4,
         "Recno int; RegistroProjeto int; DataHora datetime; Descricao blob",
         kUnchecked},
    };
    return tables;
}

} // namespace testing_support
