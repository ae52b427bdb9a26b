/*
 * Keeps a constant table of SQL scripts that take an existing catalog to a newer schema, and
 * copies it into a TKvUpdateList. Each row becomes one item through Add, which numbers it, so the
 * place of a row in the table decides its ID. No SQL is run here; the loaders only fill lists.
 * Order matters because rows build on one another: script 11 adds COD_PP, 12 creates its sequence,
 * 13 numbers the rows, and 14 and 15 then move the primary key to that column.
 */
#include "UpdateList.h"

#include <algorithm>

// Only a truly empty title gets the substitute; one made of spaces is returned as it is. Titulo
// itself is not changed, so the substitute is never stored in the item.
QString TKvUpdateItem::DisplayName() const
{
    return Titulo.isEmpty() ? QStringLiteral("Nova Atualização") : Titulo;
}

// Each item has its own allocation and the vector holds just the pointer, so the returned
// reference stays valid when later calls make the vector grow. The collection owns the item, and
// the reference ends with it. Apart from its number the item has the defaults of its class, so the
// caller must fill in the texts, the type and Enabled.
TKvUpdateItem& TKvUpdateCollection::Add()
{
    // Starting from 0 gives the first item of an empty collection ID 1, so 0 stays the mark of an
    // item that no collection has numbered.
    int maior = 0;
    // The largest ID is searched for rather than taken from the count or the last item: with IDs
    // 1, 2 and 7 the next one is 8, whatever their order.
    for (const auto& i : FItens)
        maior = std::max(maior, i->FID);
    auto item = std::make_unique<TKvUpdateItem>();
    // FID is private and has no setter; this friend class gives it its value, so callers cannot
    // renumber an item.
    item->FID = maior + 1;
    // The move leaves item null, which is why the result is taken from the back of the vector.
    FItens.push_back(std::move(item));
    return *FItens.back();
}

namespace Scripts {
namespace {
// One row of the script table. The members are plain constants, and the texts become QString only
// when a list is loaded. Rows are filled by position, so changing the order of the members means
// editing each row.
struct Def {
    const char* titulo;
    // A label, not a sort key: script 32 carries 2.0.3 and the next row goes back to 2.0.0. The
    // order of the rows says what comes first.
    const char* versao;
    TKvUpdateTipo tipo;
    // One statement per row. A new column and the UPDATE that fills it are separate rows, such as
    // 5 and 6, since Firebird lets data statements use a column only after the change that adds it
    // is committed. Semicolons inside a trigger body belong to the statement, so the text must not
    // be cut at them.
    const char* sql;
};

constexpr auto Z = TKvUpdateTipo::upZivovero;
// Used by scripts 43 and 44, which add TIPO_PG to PADRONIZ_GRADE and fill it with 'P'; the other
// rows carry Z.
constexpr auto V = TKvUpdateTipo::upVorq;

// Scripts 3 and 11 are written in the form Firebird 3 accepts on a catalog that already holds
// rows: system tables are read-only since 3.0, and a NOT NULL column needs a default to be added
// to a table with rows. Their IDs, titles and versions are unchanged.
const Def kScripts[] = {
    {"Cria um thumb na padronização", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ADD THUMB_PP BLOB SUB_TYPE 0 SEGMENT SIZE 16384"},
    {"Exclui a chave primaria de produto_padron", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO DROP CONSTRAINT PK_PADRONIZ_PRODUTO"},
    {"Altera o campo Resolucao_PP para not NULL", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ALTER RESOLUCAO_PP SET NOT NULL"},
    {"Cria uma nova chave primaria para produto_padron", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ADD CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY "
     "(PRODUTO_PP,PADRONIZ_PP,RESOLUCAO_PP)"},
    {"Cria um campo que exibe condicionalmente a padronização ( ENVIAR_ZIVOVERO_PP)", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ADD ENVIAR_ZIVOVERO_PP VARCHAR(1)"},
    {"Define um valor padrao para EXIBIR_ZIVOVERO_PP", "2.0.0", Z,
     "UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'S'"},
    {"Cria um thumb no detalhe", "2.0.0", Z,
     "ALTER TABLE DETALHE ADD THUMB_DT BLOB SUB_TYPE 0 SEGMENT SIZE 16384"},
    {"Cria um campo TIPO_DT na tabela de detalhe", "2.0.0", Z,
     "ALTER TABLE DETALHE ADD TIPO_DT VARCHAR(1) DEFAULT 'I '"},
    {"Atualiza o valor do TIPO_DT dos registros existentes", "2.0.0", Z, "UPDATE DETALHE SET TIPO_DT='I'"},
    {"Cria o campo Extensao_DT na tabela de detalhe", "2.0.0", Z,
     "ALTER TABLE DETALHE ADD EXTENSAO_DT VARCHAR(5)"},
    {"Cria o campo codigo na padronizacao", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ADD COD_PP INTEGER DEFAULT 0 NOT NULL"},
    {"Cria o generator da padronizacao", "2.0.0", Z, "CREATE SEQUENCE PADRONIZACAO"},
    {"Atualiza os codigos da padronizacao", "2.0.0", Z,
     "UPDATE PADRONIZ_PRODUTO SET COD_PP = GEN_ID(PADRONIZACAO,1);"},
    {"Exclui a chave primaria de padronizacao", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO DROP CONSTRAINT PK_PADRONIZ_PRODUTO"},
    {"Cria uma nova chave em padronizacao", "2.0.0", Z,
     "ALTER TABLE PADRONIZ_PRODUTO ADD CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY (COD_PP) USING INDEX "
     "PK_PADRONIZ_PRODUTO"},
    {"Cria a trigger de exclusao do produto", "2.0.0", Z,
     "CREATE trigger produto_bd0 for produto\nactive before delete position 0\nAS\nbegin\n"
     "  INSERT INTO ALTERACAO (COD_AT,TABELA_AT,VALOR_AT,DTALTER_AT) VALUES "
     "(GEN_ID(ALTERACAO,1),'PRODUTO',OLD.COD_PR,CURRENT_TIMESTAMP);\n"
     "  DELETE FROM PADRONIZ_PRODUTO PP WHERE PP.PRODUTO_PP = OLD.COD_PR;\nend"},
    {"Cria trigger de exclusão de Padroniz_Produto", "2.0.0", Z,
     "CREATE OR ALTER TRIGGER PADRONIZ_PRODUTO_BD0 FOR PADRONIZ_PRODUTO\nACTIVE BEFORE DELETE POSITION "
     "0\nAS\nbegin\n"
     "  DELETE FROM DETALHE DT WHERE DT.PROD_DT = OLD.PRODUTO_PP AND DT.PADRONIZ_DT = OLD.PADRONIZ_PP;\nend"},
    {"Atualiza a trigger de exclusao do detalhe", "2.0.0", Z,
     "CREATE OR ALTER trigger detalhe_bd0 for detalhe\nactive before delete position 0\nAS\n"
     "DECLARE VARIABLE TIPO VARCHAR(10);\nBEGIN\n  IF (OLD.TIPO_DT = 'I') THEN\n    TIPO = 'DETALHE';\n  "
     "ELSE\n    TIPO = 'VIDEO';\n"
     "  INSERT INTO ALTERACAO (COD_AT,TABELA_AT,VALOR_AT,DTALTER_AT) VALUES "
     "(GEN_ID(ALTERACAO,1),:TIPO,OLD.COD_DT,CURRENT_TIMESTAMP);\n"
     "  DELETE FROM DETALHE_INFORMATIVO DI WHERE OLD.COD_DT = DI.DETALHE_IF;\n"
     "  DELETE FROM DETALHE360 D360 WHERE OLD.COD_DT = D360.DETALHE;\nEND"},
    {"Cria a tabela Detalhe_Informativo", "2.0.0", Z,
     "CREATE TABLE DETALHE_INFORMATIVO (\n    COD_IF INTEGER NOT NULL,\n    COR_IF BIGINT,\n    COR_CAIXA_IF "
     "BIGINT,\n"
     "    COR_FONT_IF BIGINT,\n    DETALHE_IF INTEGER,\n    POSX_IF           NUMERIC(15,2),\n    POSY_IF    "
     "       NUMERIC(15,2),\n"
     "    CAIXA_LARGURA_IF NUMERIC(15,2),\n    CAIXA_ALTURA_IF NUMERIC(15,2),\n    TAMANHO_IF "
     "NUMERIC(15,2),\n"
     "    TEXTO_IF          BLOB SUB_TYPE 1 SEGMENT SIZE 16384,\n    TITULO_IF         VARCHAR(80),\n"
     "    ALINHAMENTO_IF    INTEGER,\n    FONT_SIZE_IF         INTEGER,\n    DT_ALTER_IF TIMESTAMP,\n    "
     "ENVIAR_ZIVOVERO_IF VARCHAR(1))"},
    {"Cria a primary key de Detalhe_Informativo", "2.0.0", Z,
     "ALTER TABLE DETALHE_INFORMATIVO ADD CONSTRAINT PK_DETALHE_INFORMATIVO PRIMARY KEY (COD_IF)"},
    {"Cria o generator Detalhe_Informativo", "2.0.0", Z, "CREATE SEQUENCE DETALHE_INFORMATIVO"},
    {"Cria a trigger de Detalhe_Informativo", "2.0.0", Z,
     "CREATE trigger detalhe_informativo_aiu for detalhe_informativo\nactive before insert or update "
     "position 0\nAS\nBEGIN\n"
     "  NEW.DT_ALTER_IF = CURRENT_TIMESTAMP;\nEND"},
    {"Cria a trigger Detalhe_Informativo_Delete", "2.0.0", Z,
     "CREATE trigger detalhe_informativo_ad for detalhe_informativo\nactive after delete position "
     "0\nAS\nBEGIN\n"
     "  INSERT INTO ALTERACAO (COD_AT,TABELA_AT,VALOR_AT,DTALTER_AT) VALUES "
     "(GEN_ID(ALTERACAO,1),'INFORMATIVO',OLD.COD_IF,CURRENT_TIMESTAMP);\nEND"},
    {"Cria a tabela Detalhe360", "2.0.0", Z,
     "CREATE TABLE DETALHE360 (\n    DETALHE INTEGER NOT NULL,\n    LINHA SMALLINT NOT NULL,\n    COLUNA "
     "SMALLINT NOT NULL,\n"
     "    IMAGEM BLOB SUB_TYPE 0 SEGMENT SIZE 16384,\n    ID INTEGER NOT NULL);"},
    {"Cria a pk da tabela Detalhe360", "2.0.0", Z,
     "ALTER TABLE DETALHE360 ADD CONSTRAINT PK_DETALHE360 PRIMARY KEY (ID)"},
    {"Cria o generator da tabela Detalhe360", "2.0.0", Z, "CREATE SEQUENCE DETALHE360"},
    {"Cria o campo Text na tabela de produto do zivovero", "2.0.0", Z,
     "ALTER TABLE PRODUTO ADD TEXT_PR VARCHAR(400)"},
    {"Cria um campo que exibe condicionalmente o detalhe ( ENVIAR_ZIVOVERO_DT)", "2.0.0", Z,
     "ALTER TABLE DETALHE ADD ENVIAR_ZIVOVERO_DT VARCHAR(1)"},
    {"Define um valor padrao para EXIBIR_ZIVOVERO_DT", "2.0.0", Z,
     "UPDATE DETALHE SET ENVIAR_ZIVOVERO_DT = 'S'"},
    {"Atualiza a trigger de atualização de detalhe", "2.0.0", Z,
     "CREATE OR ALTER trigger detalhe_biu for detalhe\nactive before insert or update position 0\nAS\nbegin\n"
     "  NEW.DT_ALTER_DT = CURRENT_TIMESTAMP;\n  if (NEW.ENVIAR_ZIVOVERO_DT <> OLD.ENVIAR_ZIVOVERO_DT) then\n"
     "    UPDATE DETALHE_INFORMATIVO DI SET DI.ENVIAR_ZIVOVERO_IF = NEW.ENVIAR_ZIVOVERO_DT WHERE "
     "DI.DETALHE_IF = NEW.COD_DT;\nend"},
    {"Atualiza a trigger de atualizacao da tabela PADRONIZ_PRODUTO", "2.0.0", Z,
     "CREATE OR ALTER trigger padroniz_produto_biu for padroniz_produto\nactive before insert or update "
     "position 0\nAS\nbegin\n"
     "  NEW.DT_ALTER_PP = CURRENT_TIMESTAMP;\n  if (NEW.ENVIAR_ZIVOVERO_PP <> OLD.ENVIAR_ZIVOVERO_PP) then\n"
     "    UPDATE DETALHE D SET D.ENVIAR_ZIVOVERO_DT = NEW.ENVIAR_ZIVOVERO_PP WHERE D.PROD_DT = "
     "NEW.PRODUTO_PP AND D.PADRONIZ_DT = NEW.PADRONIZ_PP;\nend"},
    {"Cria o campo THUMB para o detalhe 360", "2.0.3", Z,
     "ALTER TABLE DETALHE360 ADD THUMB BLOB SUB_TYPE 0 SEGMENT SIZE 16384"},
    {"Cria o generator de patrimonio", "2.0.0", Z, "CREATE GENERATOR ID_PATRIMONIO;"},
    {"Cria a tabela de patrimonio", "2.0.0", Z,
     "CREATE TABLE PATRIMONIO (\n    ID_PT          INTEGER NOT NULL,\n    COD_MPRIMA_PT  INTEGER NOT NULL,\n"
     "    FOTO1_PT       BLOB SUB_TYPE 0 SEGMENT SIZE 80,\n    FOTO2_PT       BLOB SUB_TYPE 0 SEGMENT SIZE "
     "80,\n"
     "    FOTO3_PT       BLOB SUB_TYPE 0 SEGMENT SIZE 80\n);"},
    {"Adiciona a PK de patrimonio", "2.0.0", Z,
     "ALTER TABLE PATRIMONIO ADD CONSTRAINT PK_PATRIMONIO PRIMARY KEY (ID_PT);"},
    {"Adiciona o Index de patrimonio", "2.0.0", Z,
     "CREATE INDEX PATRIMONIO_IDX1 ON PATRIMONIO (COD_MPRIMA_PT);"},
    {"Cria a trigger PATRIMONIO_BI0", "2.0.0", Z,
     "CREATE OR ALTER TRIGGER PATRIMONIO_BI0 FOR PATRIMONIO\nACTIVE BEFORE INSERT POSITION 0\nAS\nbegin\n"
     "  NEW.id_pt = gen_id(id_patrimonio, 1);\nend"},
    {"Cria a tabela de marketing", "2.0.0", Z,
     "CREATE TABLE MARKETING (\n    COD_MK              INTEGER NOT NULL,\n    IMAGEM_MK           BLOB "
     "SUB_TYPE 0 SEGMENT SIZE 30720,\n"
     "    DESCRICAO_MK        VARCHAR(30),\n    DT_ALTER_MK         TIMESTAMP,\n    RESOLUCAO_MK        "
     "SMALLINT DEFAULT 0,\n"
     "    THUMB_MK            BLOB SUB_TYPE 0 SEGMENT SIZE 16384,\n    EXTENSAO_MK         VARCHAR(5),\n"
     "    TIPO_MK             VARCHAR(1) DEFAULT 'I ',\n    ENVIAR_ZIVOVERO_MK  VARCHAR(1)\n);"},
    {"Cria a pk de marketing", "2.0.0", Z,
     "ALTER TABLE MARKETING ADD CONSTRAINT PK_MARKETING PRIMARY KEY (COD_MK);"},
    {"Cria a trigger de BI marketing", "2.0.0", Z,
     "CREATE OR ALTER TRIGGER MARKETING_BIU FOR MARKETING\nACTIVE BEFORE INSERT OR UPDATE POSITION "
     "0\nAS\nbegin\n"
     "  NEW.DT_ALTER_MK = CURRENT_TIMESTAMP;\nend;"},
    {"Cria o generator de marketing", "2.0.0", Z, "CREATE SEQUENCE MARKETING;"},
    {"Cria a trigger BD marketing", "2.0.0", Z,
     "CREATE OR ALTER TRIGGER MARKETING_BD0 FOR MARKETING\nACTIVE BEFORE DELETE POSITION 0\nAS\n"
     "DECLARE VARIABLE TIPO VARCHAR(10);\nBEGIN\n"
     "  INSERT INTO ALTERACAO (COD_AT,TABELA_AT,VALOR_AT,DTALTER_AT) VALUES "
     "(GEN_ID(ALTERACAO,1),'MARKETING',OLD.COD_MK,CURRENT_TIMESTAMP);\nEND;"},
    {"Cria o campo TIPO_PG na tabela PADRONIZ_GRADE", "2.0.0", V,
     "ALTER TABLE PADRONIZ_GRADE ADD TIPO_PG CHAR(1)"},
    {"Atualiza o campo TIPO_PG com valor padrão P", "2.0.0", V, "UPDATE PADRONIZ_GRADE SET TIPO_PG = 'P'"},
    {"Cria a tabela de agrupamento", "2.0.0", Z,
     "CREATE TABLE AGRUPAMENTO (\n    ID INTEGER NOT NULL,\n    DESCRICAO VARCHAR(8))"},
    {"Cria o generator de agrupamento", "2.0.0", Z, "CREATE SEQUENCE AGRUPAMENTO"},
    {"Cria a PK de AGRUPAMENTO", "2.0.0", Z,
     "ALTER TABLE AGRUPAMENTO ADD CONSTRAINT PK_AGRUPAMENTO PRIMARY KEY (ID)"},
    {"Cria a tabela faca", "2.0.30", Z,
     "CREATE TABLE FACA (\n    ID_FA INTEGER NOT NULL,\n    COD_FA VARCHAR(8) NOT NULL,\n"
     "    IMAGEM1_FA BLOB SUB_TYPE 0 SEGMENT SIZE 80,\n    IMAGEM2_FA BLOB SUB_TYPE 0 SEGMENT SIZE 80,\n"
     "    IMAGEM3_FA BLOB SUB_TYPE 0 SEGMENT SIZE 80);"},
    {"Cria a PK da tabela faca", "2.0.30", Z, "ALTER TABLE FACA ADD CONSTRAINT PK_FACA PRIMARY KEY (ID_FA);"},
    {"Cria o generator GEN_FACA_D", "2.0.30", Z, "CREATE SEQUENCE GEN_FACA_ID;"},
    {"Cria a trigger FACA_BI", "2.0.30", Z,
     "create trigger faca_bi for faca\nactive before insert position 0\nas\nbegin\n"
     "  new.id_fa = gen_id(gen_faca_id,1);\nend"},
    {"Cria o indice da tabela faca", "2.0.30", Z, "CREATE UNIQUE INDEX IND_FACA_COD ON FACA (COD_FA);"},
    // The variants of a reference (its photos, its first thumbnail) are looked up by product code,
    // which no key covers since the key moved to COD_PP.
    {"Cria o indice de produto da padronizacao", "2.0.36", Z,
     "CREATE INDEX IDX_PADRONIZ_PRODUTO_PROD ON PADRONIZ_PRODUTO (PRODUTO_PP);"},
    // The trash: what each removal took, kept for a while so it can be put back.
    {"Cria a tabela da lixeira", "2.0.36", Z,
     "CREATE TABLE LIXEIRA (\n  COD_LX INTEGER NOT NULL,\n  QUANDO_LX TIMESTAMP NOT NULL,\n"
     "  USUARIO_LX VARCHAR(30),\n  TIPO_LX VARCHAR(20) NOT NULL,\n  REFERENCIA_LX VARCHAR(30),\n"
     "  DESCRICAO_LX VARCHAR(250),\n  ORIGEM_LX VARCHAR(120),\n"
     "  CONSTRAINT PK_LIXEIRA PRIMARY KEY (COD_LX))"},
    {"Cria o generator da lixeira", "2.0.36", Z, "CREATE SEQUENCE LIXEIRA"},
    {"Cria a tabela de linhas da lixeira", "2.0.36", Z,
     "CREATE TABLE LIXEIRA_LINHA (\n  LIXEIRA_LL INTEGER NOT NULL,\n  ORDEM_LL INTEGER NOT NULL,\n"
     "  BANCO_LL CHAR(1) NOT NULL,\n  TABELA_LL VARCHAR(31) NOT NULL,\n  MODO_LL CHAR(1) NOT NULL,\n"
     "  IDENT_LL VARCHAR(120),\n  DADOS_LL BLOB SUB_TYPE 0 SEGMENT SIZE 16384,\n"
     "  CONSTRAINT PK_LIXEIRA_LINHA PRIMARY KEY (LIXEIRA_LL, ORDEM_LL),\n"
     "  CONSTRAINT FK_LIXEIRA_LINHA FOREIGN KEY (LIXEIRA_LL) REFERENCES LIXEIRA (COD_LX) ON DELETE CASCADE)"},
    {"Cria o indice das linhas da lixeira", "2.0.36", Z,
     "CREATE INDEX IDX_LIXEIRA_LINHA_IDENT ON LIXEIRA_LINHA (TABELA_LL, IDENT_LL);"},
    // Script 11 gives COD_PP a default only so that the column can be added to a table with rows;
    // once script 13 has numbered them, the column goes back to having none, so that a program
    // inserting a variant without its code is refused as before. A column that has no default
    // (a catalog whose COD_PP was made another way) is left as it is.
    {"Remove o valor padrao do codigo da padronizacao", "2.0.36", Z,
     "EXECUTE BLOCK AS\nBEGIN\n"
     "  IF (EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PADRONIZ_PRODUTO' AND "
     "RDB$FIELD_NAME = 'COD_PP' AND RDB$DEFAULT_SOURCE IS NOT NULL)) THEN\n"
     "    EXECUTE STATEMENT 'ALTER TABLE PADRONIZ_PRODUTO ALTER COD_PP DROP DEFAULT';\nEND"},
};
}  // namespace

// Appends to whatever the list already holds and clears nothing, so a second call on the same list
// would add all 58 scripts again under new IDs. On an empty list the IDs run from 1 to 58 and
// match the script numbers used in the comments of the table, such as 3 for RESOLUCAO_PP and 13
// for the numbering of COD_PP. New rows belong at the end: one put in the middle would shift the
// ID of each row after it.
void CarregarAtualizacoes(TKvUpdateList& lista)
{
    // Table order has to be kept. Script 15 makes COD_PP the primary key, which fails on a table
    // with several rows unless script 13 has replaced the default 0 with distinct numbers; script
    // 56 declares a foreign key to the table made by script 54.
    for (const Def& d : kScripts) {
        TKvUpdateItem& i = lista.List.Add();
        // Some titles hold accented letters, as in "padronização"; read as Latin-1, each of those
        // would show as two wrong characters.
        i.Titulo = QString::fromUtf8(d.titulo);
        i.Versao = QString::fromUtf8(d.versao);
        i.Tipo = d.tipo;
        // An item starts disabled, so it has to be switched on here; no row is loaded as disabled.
        i.Enabled = true;
        // One list entry per line: script 16 gives seven entries, from its CREATE line to the
        // final end, and a script without line breaks gives one. Texto joins with the same
        // character, so the statement comes back exactly as the table has it.
        i.SQL = QString::fromUtf8(d.sql).split(u'\n');
    }
}

// Adds one item at the end of the list. Loaded into the same list before the scripts, it would
// take ID 1 and move them to 2 through 59, so the script numbers in the table's comments hold only
// for a list that starts with the scripts. Firebird refuses a plain CREATE TABLE when the table
// exists, so the item suits a database that has no ATUALIZACOES yet.
void CarregarTabelas(TKvUpdateList& lista)
{
    TKvUpdateItem& i = lista.List.Add();
    i.Titulo = QStringLiteral("TABELA DE ATUALIZACOES");
    i.Versao = QStringLiteral("2.0.0");
    i.Enabled = true;
    i.Tipo = TKvUpdateTipo::upGlobal;
    // Five pieces, one per line, in the same shape as the split scripts. The commas are part of
    // the pieces because Texto adds only line breaks when it joins them.
    i.SQL =
        QStringList{QStringLiteral("CREATE TABLE ATUALIZACOES ("), QStringLiteral("CODIGO INTEGER NOT NULL,"),
                    QStringLiteral("DATA DATE,"), QStringLiteral("VERSAO VARCHAR(50)"), QStringLiteral(");")};
}
}  // namespace Scripts
