/*
 * Builds the disposable installations the catalog tests run on. The default constructor first
 * tries to copy a ready installation named by an environment variable and otherwise calls Criar,
 * which makes the databases, opens them through the data modules and inserts users, options and,
 * on request, the sample tables. A copied Parametros.ini is rewritten to point at the copied
 * databases, because Executar finds its database through that file. TModulos then registers a pair
 * of data modules for the program code under test.
 */
#include "Ambiente.h"
#include "TesteMain.h"

#include "uAplicacao.h"
#include "uCp1252.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uIniFile.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace Amostra {
// L2 and L3 share the description ESPORTE, L4 is in lower case and L5 starts with an accented
// letter, so code that groups or sorts by description meets all three situations.
const TCodigo Codigos[] = {
    {"05", "L1", "CASUAL"},   {"05", "L2", "ESPORTE"}, {"05", "L3", "ESPORTE"},   {"05", "L4", "calçados"},
    {"05", "L5", "ÉTNICA"},   {"03", "C1", "A-VERAO"}, {"03", "C2", "B-INVERNO"}, {"03", "C3", "C-PRIMAVERA"},
    {"03", "C4", "D-OUTONO"}, {"03", "C5", "E-FESTA"}, {"03", "C6", "F-PRAIA"},   {"06", "G1", "SANDALIAS"},
    {"70", "M1", "MARCA UM"},
};
// In code order, as the catalog lists them.
const TProduto Produtos[] = {
    {u"P01"_s, u"L1"_s, u"C1"_s, u"G1"_s, u"M1"_s, u"S"_s, true, u"Tênis de corrida"_s},
    {u"P02"_s, u"L2"_s, u"C2"_s, u"G1"_s, u"M1"_s, u"N"_s, true, u""_s},
    {u"P03"_s, u"L3"_s, u"C3"_s, u"G1"_s, u"M1"_s, u"S"_s, true, u""_s},
    {u"P04"_s, u"L4"_s, u"C4"_s, u""_s, u"M1"_s, u"A"_s, true, u""_s},
    {u"P05"_s, u"L5"_s, u"C5"_s, u"G1"_s, u"M1"_s, u""_s, true, u""_s},
    {u"P06"_s, u"L1"_s, u"C6"_s, u"G1"_s, u"M1"_s, u"S"_s, true, u""_s},
    {u"P07"_s, u""_s, u"C1"_s, u"G1"_s, u"M1"_s, u"S"_s, true, u""_s},
    {u"P08"_s, u""_s, u""_s, u""_s, u""_s, u""_s, false, u""_s},
    {u"P09"_s, u"L2"_s, u"C2"_s, u"G1"_s, u"M1"_s, u"S"_s, true, u""_s},
    {u"P10"_s, u"L1"_s, u"C1"_s, u"G1"_s, u"M1"_s, u"X"_s, true, u""_s},
};
// The size can only be computed here, where the array is complete: other files see an extern array
// of unknown length.
const int NumProdutos = int(sizeof(Produtos) / sizeof(Produtos[0]));
}

namespace {

struct TUsuarioTeste {
    const char *nome, *senha, *grupos;
};
// MASTERS is a different group from MASTER although it begins with the same letters, so a check by
// substring would wrongly give SUPERVISOR the rights of GERENTE.
const TUsuarioTeste Usuarios[] = {
    {"GERENTE", "galvora", "MASTER"},
    {"ESTUDIO", "foto2027", "CATALOGO;FOTOGRAFIA"},
    {"VENDEDOR", "vendas", "COMERCIAL"},
    {"SUPERVISOR", "chefe", "MASTERS"},
};
}

QByteArray ThumbCor(QColor cor)
{
    QImage img(256, 192, QImage::Format_RGB32);
    img.fill(cor);
    return Imagens::ComprimirJpeg(img);
}

namespace {
// Copies a ready installation (made by CriarModelos) and points its Parametros.ini at the copy.
bool CopiarModelo(const QString& modelo, const QString& destino)
{
    // The model is looked for before the folder is made. When it is missing, the destination still
    // doesn't exist, which Criar requires of the folder it is given.
    if (!QFileInfo::exists(QDir(modelo).filePath(u"catalogo.fdb"_s)) || !QDir().mkpath(destino))
        return false;
    // QFile::copy doesn't overwrite, so a file already in the destination makes the whole copy
    // fail.
    for (const char* arquivo : {"catalogo.fdb", "erp.fdb", "acesso.fdb", "Instalacao.ini", "Parametros.ini"})
        if (!QFile::copy(QDir(modelo).filePath(QString::fromUtf8(arquivo)),
                         QDir(destino).filePath(QString::fromUtf8(arquivo))))
            return false;
    // The copied file still names the model's databases. Without this rewrite, tests would write
    // into the models that other processes copy.
    TIniFile ini(QDir(destino).filePath(u"Parametros.ini"_s));
    const struct {
        const char *chave, *arquivo;
    } bancos[] = {{"DB", "erp.fdb"}, {"DB_ZIVOVERO", "catalogo.fdb"}, {"ACESSO", "acesso.fdb"}};
    for (const auto& b : bancos)
        ini.WriteString(u"Paths"_s, QString::fromUtf8(b.chave),
                        QDir(destino).filePath(QString::fromUtf8(b.arquivo)));
    return true;
}
}

// The two folder names must match the ones the TInstalacaoTeste constructor looks for.
void CriarModelos(const QString& dir)
{
    TInstalacaoTeste::Criar(QDir(dir).filePath(u"amostra"_s), true);
    TInstalacaoTeste::Criar(QDir(dir).filePath(u"vazio"_s), false);
}

TInstalacaoTeste::TInstalacaoTeste(bool comAmostra)
{
    // A subfolder that doesn't exist yet, as Criar needs, inside the temporary folder, which
    // removes it along with itself.
    FDir = QDir(FTmp.path()).filePath(u"inst"_s);
    const QString modelos = qEnvironmentVariable("GALVORA_CATALOG_MODELOS");
    if (!modelos.isEmpty() &&
        CopiarModelo(QDir(modelos).filePath(QString::fromUtf8(comAmostra ? "amostra" : "vazio")), FDir))
        return;
    Criar(FDir, comAmostra);
}

// Ready models are not used here because they are made with default options. The password is kept
// so that Executar can connect later.
TInstalacaoTeste::TInstalacaoTeste(bool comAmostra, const Esquema::TOpcoesInstalacao& Opcoes)
{
    FDir = QDir(FTmp.path()).filePath(u"inst"_s);
    FSenha = Opcoes.Senha;
    Criar(FDir, comAmostra, Opcoes);
}

void TInstalacaoTeste::Criar(const QString& dir, bool comAmostra, const Esquema::TOpcoesInstalacao& Opcoes)
{
    Esquema::CriarInstalacao(dir, Opcoes);
    // Both connections open once as the program opens them, so every script has run.
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();

    TKvQuery usuario(global.sqlConnAcesso,
                     u"INSERT INTO USUARIOS (NOME_US,SENHA_US,GRUPOS_US) VALUES (:NOME,:SENHA,:GRUPOS)"_s);
    for (const TUsuarioTeste& u : Usuarios) {
        // The stored form depends on both name and password, taken as Windows-1252 bytes. The
        // result is decoded with the same code page to be passed as a text parameter.
        const QByteArray forma = global.FormatarSenhaInstalacao(Cp1252::encode(QString::fromUtf8(u.nome)),
                                                                Cp1252::encode(QString::fromUtf8(u.senha)));
        usuario.SetParam(u"NOME"_s, QString::fromUtf8(u.nome));
        usuario.SetParam(u"SENHA"_s, Cp1252::decode(forma));
        usuario.SetParam(u"GRUPOS"_s, QString::fromUtf8(u.grupos));
        usuario.ExecSQL();
    }
    TKvQuery opcao(global.sqlConnAcesso, u"INSERT INTO OPCOES (GRUPO_OP,OPCAO_OP) VALUES (:G,:O)"_s);
    // Only the first element names std::pair: the list takes its element type from it and the
    // other braces convert. ESTUDIO gets Galvora1 through FOTOGRAFIA, while SUPERVISOR's group
    // gets no option.
    for (auto [g, o] :
         {std::pair{"FOTOGRAFIA", "Galvora1"}, {"COMERCIAL", "Pedidos1"}, {"MASTER", "Pedidos1"}}) {
        opcao.SetParam(u"G"_s, QString::fromUtf8(g));
        opcao.SetParam(u"O"_s, QString::fromUtf8(o));
        opcao.ExecSQL();
    }
    // Users and options are already in place, so an installation without the sample can still be
    // logged into.
    if (!comAmostra)
        return;

    TKvQuery tabela(externo.sqlConn, u"INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES (:N,:C,:D)"_s);
    for (const Amostra::TCodigo& t : Amostra::Codigos) {
        tabela.SetParam(u"N"_s, QString::fromUtf8(t.Tabela));
        tabela.SetParam(u"C"_s, QString::fromUtf8(t.Codigo));
        tabela.SetParam(u"D"_s, QString::fromUtf8(t.Descricao));
        tabela.ExecSQL();
    }
    const QVariant nulo{QMetaType(QMetaType::QString)};
    // Empty text is stored as a typed NULL, not as an empty string: P05 gets a NULL EMLINHA_PR and
    // P04 a NULL GRUPO_PR.
    auto ouNulo = [&](const QString& s) { return s.isEmpty() ? nulo : QVariant(s); };
    TKvQuery erp(externo.sqlConn,
                 u"INSERT INTO PRODUTO (COD_PR,DESC_PR,LINHA_PR,COLECAO_PR,GRUPO_PR,MARCA_PR,"
                 "EMLINHA_PR) VALUES (:C,:D,:L,:CO,:G,:M,:E)"_s);
    TKvQuery cat(global.sqlConn, u"INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES (:C,:T)"_s);
    for (int i = 0; i < Amostra::NumProdutos; ++i) {
        const Amostra::TProduto& p = Amostra::Produtos[i];
        // P08 is in the catalog only, so the ERP gets nine products and the catalog ten.
        if (p.NoErp) {
            erp.SetParam(u"C"_s, p.Codigo);
            erp.SetParam(u"D"_s, u"Produto %1"_s.arg(p.Codigo));
            erp.SetParam(u"L"_s, ouNulo(p.Linha));
            erp.SetParam(u"CO"_s, ouNulo(p.Colecao));
            erp.SetParam(u"G"_s, ouNulo(p.Grupo));
            erp.SetParam(u"M"_s, ouNulo(p.Marca));
            erp.SetParam(u"E"_s, ouNulo(p.EmLinha));
            erp.ExecSQL();
        }
        cat.SetParam(u"C"_s, p.Codigo);
        cat.SetParam(u"T"_s, ouNulo(p.Texto));
        cat.ExecSQL();
    }
    // P01: variant A without a thumbnail, B red, C blue; the tile shows B.
    TKvQuery var(global.sqlConn,
                 u"INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,THUMB_PP) VALUES "
                 "(GEN_ID(PADRONIZACAO,1),:P,:V,:T)"_s);
    const QVariant semBytes{QMetaType(QMetaType::QByteArray)};
    // Inserted as C, A, B, so the generated keys don't follow the variant names and code that
    // relies on key order shows the wrong sequence.
    for (auto [v, t] : {std::pair{"C", ThumbCor(Qt::blue)}, {"A", QByteArray()}, {"B", ThumbCor(Qt::red)}}) {
        var.SetParam(u"P"_s, u"P01"_s);
        var.SetParam(u"V"_s, QString::fromUtf8(v));
        var.SetParam(u"T"_s, t.isEmpty() ? semBytes : QVariant(t));
        var.ExecSQL();
    }
    // P03: a thumbnail that is not a picture.
    var.SetParam(u"P"_s, u"P03"_s);
    var.SetParam(u"V"_s, u"A"_s);
    var.SetParam(u"T"_s, QByteArray("isto não é uma imagem"));
    var.ExecSQL();
}

QString TInstalacaoTeste::Local(const char* arquivo) const
{
    return QDir(FDir).filePath(QString::fromUtf8(arquivo));
}

void TInstalacaoTeste::Executar(const char* banco, const QString& sql, const QVariantList& parametros)
{
    // Shared by all installations in the process, so each call gets a connection name of its own:
    // amostra_1, amostra_2 and so on.
    static int n = 0;
    TKvConnection c(u"amostra_%1"_s.arg(++n));
    c.DatabaseName = TIniFile(QDir(FDir).filePath(u"Parametros.ini"_s))
                         .ReadString(u"Paths"_s, QString::fromUtf8(banco), QString());
    c.Password = FSenha;
    c.Open();
    TKvQuery q(&c, sql);
    // Parameters are bound by position, so the statement must number them from zero: the first
    // value goes to :P0.
    for (int i = 0; i < parametros.size(); ++i)
        q.SetParam(u"P%1"_s.arg(i), parametros[i]);
    q.ExecSQL();
}

// Externo receives the address of Global, so Global has to stay declared first. Both are
// registered only once they are built.
TModulos::TModulos(const QString& dir) : Global(dir), Externo(&Global) { DefinirModulos(&Global, &Externo); }

// The body runs before the members are destroyed, so the registered pointers are cleared while
// both modules still exist.
TModulos::~TModulos() { DefinirModulos(nullptr, nullptr); }

namespace {
// test_catalog --criar-modelos DIR: the ready installations every test process copies.
[[maybe_unused]] const bool comandoModelos =
    Teste::RegistrarComando([](int argc, char** argv) -> std::optional<int> {
        // The result is an optional exit code: nullopt when the arguments are not this command, 0
        // once the models are written.
        if (argc != 3 || std::strcmp(argv[1], "--criar-modelos") != 0)
            return std::nullopt;
        CriarModelos(QString::fromLocal8Bit(argv[2]));
        return 0;
    });
}  // namespace
