/*
 * Holds the SQL that defines three kinds of database, creates them on a server or as plain files,
 * and can tell whether a local database file is shorter than its contents need. CriarInstalacao is
 * the outermost step: it feeds the statement lists to CriarBanco, which creates a database and
 * runs them over a connection of its own, then writes the two configuration files that lead back
 * to the databases. ConferirArquivo stands apart and works on the raw bytes of the file without
 * opening a connection.
 */
#include "uEsquema.h"

#include "uIniFile.h"
#include "uInstalacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace Esquema {
// The order of the list matters: the triggers come after the tables they belong to, and the delete
// trigger also needs the table and the sequence ALTERACAO, which is what keeps a trace of a
// removed DETALHE row. Each entry is one whole statement, so the semicolons inside a trigger body
// need no change of terminator.
QStringList CatalogoBase()
{
    return {
        u"CREATE TABLE PRODUTO (COD_PR VARCHAR(8) NOT NULL, DT_ALTER_PR TIMESTAMP DEFAULT "
        "CURRENT_TIMESTAMP, "
        "CONSTRAINT PK_PRODUTO PRIMARY KEY (COD_PR))"_s,
        u"CREATE TABLE PADRONIZ_PRODUTO (PRODUTO_PP VARCHAR(8) NOT NULL, PADRONIZ_PP VARCHAR(8) NOT NULL, "
        "IMAGEM_PP BLOB SUB_TYPE 0 SEGMENT SIZE 16384, DT_ALTER_PP TIMESTAMP, RESOLUCAO_PP INTEGER DEFAULT "
        "1, "
        "CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY (PRODUTO_PP, PADRONIZ_PP))"_s,
        u"CREATE TABLE DETALHE (COD_DT INTEGER NOT NULL, PROD_DT VARCHAR(8), PADRONIZ_DT VARCHAR(8), "
        "DESCRICAO_DT VARCHAR(100), TODAS_PADRONIZACOES_DT VARCHAR(1) DEFAULT 'N', DT_ALTER_DT TIMESTAMP, "
        "RESOLUCAO_DT INTEGER DEFAULT 1, IMAGEM_DT BLOB SUB_TYPE 0 SEGMENT SIZE 16384, "
        "CONSTRAINT PK_DETALHE PRIMARY KEY (COD_DT))"_s,
        u"CREATE TABLE ALTERACAO (COD_AT INTEGER NOT NULL, TABELA_AT VARCHAR(20), VALOR_AT VARCHAR(20), "
        "DTALTER_AT TIMESTAMP, CONSTRAINT PK_ALTERACAO PRIMARY KEY (COD_AT))"_s,
        u"CREATE SEQUENCE DETALHE"_s,
        u"CREATE SEQUENCE ALTERACAO"_s,
        u"CREATE OR ALTER TRIGGER detalhe_bd0 FOR DETALHE ACTIVE BEFORE DELETE POSITION 0 AS\nBEGIN\n"
        "  INSERT INTO ALTERACAO (COD_AT,TABELA_AT,VALOR_AT,DTALTER_AT) VALUES "
        "(GEN_ID(ALTERACAO,1),'DETALHE',OLD.COD_DT,CURRENT_TIMESTAMP);\nEND"_s,
        u"CREATE OR ALTER TRIGGER detalhe_biu FOR DETALHE ACTIVE BEFORE INSERT OR UPDATE POSITION 0 "
        "AS\nBEGIN\n"
        "  NEW.DT_ALTER_DT = CURRENT_TIMESTAMP;\nEND"_s,
        u"CREATE OR ALTER TRIGGER padroniz_produto_biu FOR PADRONIZ_PRODUTO ACTIVE BEFORE INSERT OR UPDATE "
        "POSITION 0 AS\nBEGIN\n  NEW.DT_ALTER_PP = CURRENT_TIMESTAMP;\nEND"_s,
    };
}

QStringList ErpBase()
{
    return {
        u"CREATE TABLE PRODUTO (COD_PR VARCHAR(8) NOT NULL, DESC_PR VARCHAR(60), COLECAO_PR VARCHAR(8), "
        "GRUPO_PR VARCHAR(3), LINHA_PR VARCHAR(3), MARCA_PR VARCHAR(3), TAMANHO_PR VARCHAR(8), "
        "TAM_INI_PR VARCHAR(2), TAM_FIM_PR VARCHAR(2), EMLINHA_PR VARCHAR(1), BLOQUEIO_PR VARCHAR(1) "
        "DEFAULT 'N', "
        "GALVORA_PR VARCHAR(1), CONSTRAINT PK_PRODUTO PRIMARY KEY (COD_PR))"_s,
        u"CREATE TABLE TABELA (NUM_TA VARCHAR(2) NOT NULL, COD_TA VARCHAR(8) NOT NULL, DESC_TA VARCHAR(77), "
        "CONSTRAINT PK_TABELA PRIMARY KEY (NUM_TA, COD_TA))"_s,
        u"CREATE TABLE PADRONIZ (CODIGO_PA VARCHAR(8) NOT NULL, PROD_PA VARCHAR(8) NOT NULL, DESC_PA "
        "VARCHAR(60), "
        "CONSTRAINT PK_PADRONIZ PRIMARY KEY (PROD_PA, CODIGO_PA))"_s,
        u"CREATE TABLE PADRONIZ_PRODUTO (PROD_PP VARCHAR(8) NOT NULL, PADRONIZ_PP VARCHAR(8) NOT NULL, "
        "DESC_PP VARCHAR(60), BLOQUEIO_CADASTRO_PP VARCHAR(1) DEFAULT 'N', CRIADA_PERSONALIZACAO_PP "
        "VARCHAR(1) "
        "DEFAULT 'N', CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY (PROD_PP, PADRONIZ_PP))"_s,
        u"CREATE TABLE PADRONIZ_PRODUTO_TAM_BLOQ (PROD_TB VARCHAR(8) NOT NULL, PADRONIZ_TB VARCHAR(8) NOT "
        "NULL, "
        "TAM_TB VARCHAR(4) NOT NULL, CONSTRAINT PK_PADRONIZ_PRODUTO_TAM_BLOQ PRIMARY KEY (PROD_TB, "
        "PADRONIZ_TB, TAM_TB))"_s,
        u"CREATE TABLE PADRONIZ_GRADE (COD_PG INTEGER NOT NULL, PROD_PG VARCHAR(8), DESCRICAO_PG "
        "VARCHAR(60), "
        "CONSTRAINT PK_PADRONIZ_GRADE PRIMARY KEY (COD_PG))"_s,
        u"CREATE TABLE PADRONIZ_GRADE_NUMERO (GRADE_GN INTEGER NOT NULL, ORDEM_GN INTEGER NOT NULL, "
        "NUMERO_GN VARCHAR(4) NOT NULL, QUANTIDADE_GN NUMERIC(15,2) DEFAULT 0, "
        "CONSTRAINT PK_PADRONIZ_GRADE_NUMERO PRIMARY KEY (GRADE_GN, ORDEM_GN, NUMERO_GN))"_s,
        u"CREATE TABLE PARAM (GRUPO_PA VARCHAR(20) NOT NULL, PARAM_PA VARCHAR(30) NOT NULL, VALOR_PA "
        "VARCHAR(200), "
        "CONSTRAINT PK_PARAM PRIMARY KEY (GRUPO_PA, PARAM_PA))"_s,
        u"CREATE SEQUENCE COD_PADRONIZ_GRADE"_s,
    };
}

// The two password columns name WIN1252 themselves, so they hold one byte per character whatever
// default character set the database was created with. SENHA_US therefore has room for exactly the
// 30 bytes that FormatarSenha produces.
QStringList AcessoBase()
{
    return {
        u"CREATE TABLE USUARIOS (NOME_US VARCHAR(10) NOT NULL, SENHA_US VARCHAR(30) CHARACTER SET WIN1252, "
        "GRUPOS_US VARCHAR(200), CONSTRAINT PK_USUARIOS PRIMARY KEY (NOME_US))"_s,
        u"CREATE TABLE OPCOES (GRUPO_OP VARCHAR(30) NOT NULL, OPCAO_OP VARCHAR(30) NOT NULL, "
        "CONSTRAINT PK_OPCOES PRIMARY KEY (GRUPO_OP, OPCAO_OP))"_s,
        u"CREATE TABLE BD_PRINCIPAL (SENHA VARCHAR(255) CHARACTER SET WIN1252)"_s,
    };
}

// Statements run in list order; an exception from one of them ends the loop, so the later ones are
// not attempted.
void Executar(TKvConnection& conexao, const QStringList& comandos)
{
    for (const QString& c : comandos)
        conexao.ExecutarTexto(c);
}

void CriarBanco(const QString& local, const QString& senha, const QStringList& comandos,
                const QString& charset)
{
    Firebird::CriarBanco(local, QStringLiteral("SYSDBA"), senha, charset);
    // The random suffix gives each call its own connection name, so two creations, or a creation
    // beside the program's normal connections, don't share one.
    TKvConnection c(QStringLiteral("esquema_") + QUuid::createUuid().toString(QUuid::Id128));
    c.DatabaseName = local;
    c.Password = senha;
    c.Open();
    Executar(c, comandos);
    c.Close();
}

namespace {
quint32 Ler32(const QByteArray& pagina, int pos)
{
    // Least significant byte first: 10 02 00 00 in hexadecimal reads as 528. The casts through
    // quint8 keep bytes from 0x80 up from turning into negative numbers. The caller must make sure
    // that pos + 3 lies inside the page.
    return quint32(quint8(pagina[pos])) | quint32(quint8(pagina[pos + 1])) << 8 |
           quint32(quint8(pagina[pos + 2])) << 16 | quint32(quint8(pagina[pos + 3])) << 24;
}

// The file of a database location on this machine: a plain path, or a path on the local server.
QString ArquivoLocal(const QString& local)
{
    // No colon gives -1 and a drive letter gives 1, so only a colon from position 2 on is taken as
    // the end of a host name.
    const qsizetype doisPontos = local.indexOf(u':');
    // "C:\..." is a drive, not a host.
    if (doisPontos <= 1)
        return local;
    // Only the first colon separates, so a drive in the path survives: "localhost/3050:C:\x.fdb"
    // has the server "localhost" and the file "C:\x.fdb".
    const QString servidor = local.left(doisPontos).section(u'/', 0, 0).toLower();
    if (servidor == u"127.0.0.1"_s || servidor == u"localhost"_s)
        return local.mid(doisPontos + 1);
    // Another host's path means nothing on this machine; the empty answer makes ConferirArquivo
    // leave the location alone.
    return {};
}
}  // namespace

QString ConferirArquivo(const QString& local)
{
    const QString caminho = ArquivoLocal(local);
    if (caminho.isEmpty())
        return {};
    QFile arquivo(caminho);
    // A file that can't be opened proves no damage, so it gets no verdict here; the connection
    // attempt is left to report the reason.
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    const QString nome = QDir::toNativeSeparators(caminho);
    // Both values go into one arg call, which replaces them in a single pass: a "%2" that happens
    // to be part of the path is not taken for a placeholder.
    const auto danificado = [&nome](const QString& motivo) {
        return u"O banco %1 está danificado: %2 Restaure uma cópia de segurança antes de continuar."_s.arg(
            nome, motivo);
    };
    // Header page: type 1; page size at byte 16 and the on-disk structure version at byte 18
    // (Firebird 3 and 4 lay out the page inventory the same way).
    const QByteArray cabecalho = arquivo.read(20);
    if (cabecalho.size() < 20 || cabecalho[0] != 1)
        return danificado(u"o arquivo não começa com o cabeçalho de um banco Firebird."_s);
    // Both fields are 16-bit numbers with the low byte first: 00 20 in hexadecimal is a page of
    // 8192 bytes. The mask drops the top bit of the version, a flag Firebird sets to mark its own
    // files, so 0x800D becomes 13.
    const int tamanhoPagina = int(quint8(cabecalho[16])) | int(quint8(cabecalho[17])) << 8;
    const int ods = (int(quint8(cabecalho[18])) | int(quint8(cabecalho[19])) << 8) & 0x7FFF;
    // An unfamiliar version or an impossible page size means the layout below can't be relied on,
    // so the answer is "nothing to say" and not "damaged". The last test accepts powers of two
    // only.
    if ((ods != 12 && ods != 13) || tamanhoPagina < 1024 || tamanhoPagina > 65536 ||
        (tamanhoPagina & (tamanhoPagina - 1)) != 0)
        return {};
    const qint64 tamanho = arquivo.size();
    const qint64 paginasNoArquivo = tamanho / tamanhoPagina;
    // Each page inventory page covers the pages of its range and counts how many of them are in use;
    // the first is page 1, the next ones the last page of the range before.
    const qint64 porInventario = qint64(tamanhoPagina - 28) * 8;
    qint64 usadas = 0;
    for (qint64 sequencia = 0;; ++sequencia) {
        // An inventory page has one bit per page after 28 bytes of header. With 8192-byte pages
        // that makes (8192 - 28) * 8 = 65312 pages per range, so the inventories sit at pages 1,
        // 65311, 130623 and so on.
        const qint64 pagina = sequencia == 0 ? 1 : sequencia * porInventario - 1;
        QByteArray inventario;
        if (pagina < paginasNoArquivo && arquivo.seek(pagina * tamanhoPagina))
            inventario = arquivo.read(tamanhoPagina);
        // A page beyond the end leaves the array empty and a cut one leaves it short, so the size
        // test catches both before the type byte (2 for an inventory page) is looked at.
        if (inventario.size() != tamanhoPagina || inventario[0] != 2)
            return danificado(u"o arquivo termina antes das páginas que o banco usa."_s);
        const qint64 usadasAqui = Ler32(inventario, 24);
        // The loop gets past a range only when it is full, so the ranges before this one count
        // whole and only the current one adds its own number.
        usadas = sequencia * porInventario + usadasAqui;
        if (usadasAqui < porInventario)
            break;
    }
    // For example, 300 pages in use at 8192 bytes need 2457600 bytes; a file of 2400000 holds only
    // 292 whole pages and is reported. A remainder counts as damage too, since it means the last
    // page was cut.
    if (usadas > paginasNoArquivo || tamanho % tamanhoPagina != 0)
        return danificado(
            u"o arquivo tem %1 bytes, e o banco usa %2 páginas de %3 bytes."_s.arg(tamanho).arg(usadas).arg(
                tamanhoPagina));
    return {};
}

void CriarInstalacao(const QString& dir, const TOpcoesInstalacao& opcoes)
{
    // Both refusals come before the first write, so a folder with contents is left as it was. An
    // empty folder passes, and mkpath also succeeds when the folder is already there.
    QDir d(dir);
    if (d.exists() && !d.isEmpty())
        throw std::runtime_error(QStringLiteral("A pasta %1 já existe e não está vazia; nada foi alterado.")
                                     .arg(QDir::toNativeSeparators(dir))
                                     .toStdString());
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.")
                                     .arg(QDir::toNativeSeparators(dir))
                                     .toStdString());
    // The locations are written to Parametros.ini, so they are made absolute; a relative one would
    // change its meaning with the working directory of whoever starts the program.
    const QString abs = QFileInfo(dir).absoluteFilePath();
    auto local = [&](const char* nome) {
        return opcoes.Prefixo + QDir(abs).filePath(QString::fromLatin1(nome));
    };

    // The configuration is written after the three databases exist, so a failure here leaves no
    // Parametros.ini pointing at a database that was not created.
    CriarBanco(local("catalogo.fdb"), opcoes.Senha, CatalogoBase(), opcoes.Charset);
    CriarBanco(local("erp.fdb"), opcoes.Senha, ErpBase(), opcoes.Charset);
    CriarBanco(local("acesso.fdb"), opcoes.Senha, AcessoBase(), opcoes.Charset);

    TIniFile ini(QDir(abs).filePath(QStringLiteral("Parametros.ini")));
    ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DB"), local("erp.fdb"));
    ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DB_ZIVOVERO"), local("catalogo.fdb"));
    ini.WriteString(QStringLiteral("Paths"), QStringLiteral("ACESSO"), local("acesso.fdb"));
    // Only the number of the password entry goes here; the password itself goes into the matching
    // position of Senhas below, entry 1 at index 0. A number outside 1 to 4 has no position, and
    // the password is then not stored.
    ini.WriteInteger(QStringLiteral("Banco"), QStringLiteral("Chave"), opcoes.Chave);

    TInstalacao inst;
    inst.ListaA = TInstalacao::ListaPadraoA();
    inst.ListaB = TInstalacao::ListaPadraoB();
    if (opcoes.Chave >= 1 && opcoes.Chave <= 4)
        inst.Senhas[opcoes.Chave - 1] = opcoes.Senha;
    auto* rng = QRandomGenerator::system();
    // The upper bound is exclusive, so each number lies between 1 and 65534 and is never zero.
    // They are drawn anew for every installation.
    inst.StartKey = int(rng->bounded(1, 65535));
    inst.MultKey = int(rng->bounded(1, 65535));
    inst.AddKey = int(rng->bounded(1, 65535));
    inst.Gravar(abs);
}
}  // namespace Esquema
