#include "Ambiente.h"

#include "uAplicacao.h"
#include "uCp1252.h"
#include "uEsquema.h"
#include "uImagens.h"
#include "uIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

namespace Amostra {
const TCodigo Codigos[] = {
    {"05", "L1", "CASUAL"},   {"05", "L2", "ESPORTE"}, {"05", "L3", "ESPORTE"},   {"05", "L4", "calçados"},
    {"05", "L5", "ÉTNICA"},   {"03", "C1", "A-VERAO"}, {"03", "C2", "B-INVERNO"}, {"03", "C3", "C-PRIMAVERA"},
    {"03", "C4", "D-OUTONO"}, {"03", "C5", "E-FESTA"}, {"03", "C6", "F-PRAIA"},   {"06", "G1", "SANDALIAS"},
    {"70", "M1", "MARCA UM"},
};
// In code order, as the catalog lists them.
const TProduto Produtos[] = {
    {"P01", "L1", "C1", "G1", "M1", "S", true, "Tênis de corrida"},
    {"P02", "L2", "C2", "G1", "M1", "N", true, ""},
    {"P03", "L3", "C3", "G1", "M1", "S", true, ""},
    {"P04", "L4", "C4", "", "M1", "A", true, ""},
    {"P05", "L5", "C5", "G1", "M1", "", true, ""},
    {"P06", "L1", "C6", "G1", "M1", "S", true, ""},
    {"P07", "", "C1", "G1", "M1", "S", true, ""},
    {"P08", "", "", "", "", "", false, ""},
    {"P09", "L2", "C2", "G1", "M1", "S", true, ""},
    {"P10", "L1", "C1", "G1", "M1", "X", true, ""},
};
const int NumProdutos = int(sizeof(Produtos) / sizeof(Produtos[0]));
}

namespace {
QString U(const char* t) { return QString::fromUtf8(t); }

struct TUsuarioTeste {
    const char *nome, *senha, *grupos;
};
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
    if (!QFileInfo::exists(QDir(modelo).filePath(U("catalogo.fdb"))) || !QDir().mkpath(destino))
        return false;
    for (const char* arquivo : {"catalogo.fdb", "erp.fdb", "acesso.fdb", "Instalacao.ini", "Parametros.ini"})
        if (!QFile::copy(QDir(modelo).filePath(U(arquivo)), QDir(destino).filePath(U(arquivo))))
            return false;
    TIniFile ini(QDir(destino).filePath(U("Parametros.ini")));
    const struct {
        const char *chave, *arquivo;
    } bancos[] = {{"DB", "erp.fdb"}, {"DB_ZIVOVERO", "catalogo.fdb"}, {"ACESSO", "acesso.fdb"}};
    for (const auto& b : bancos)
        ini.WriteString(U("Paths"), U(b.chave), QDir(destino).filePath(U(b.arquivo)));
    return true;
}
}

void CriarModelos(const QString& dir)
{
    TInstalacaoTeste::Criar(QDir(dir).filePath(U("amostra")), true);
    TInstalacaoTeste::Criar(QDir(dir).filePath(U("vazio")), false);
}

TInstalacaoTeste::TInstalacaoTeste(bool comAmostra)
{
    FDir = QDir(FTmp.path()).filePath(QStringLiteral("inst"));
    const QString modelos = qEnvironmentVariable("GALVORA_CATALOG_MODELOS");
    if (!modelos.isEmpty() && CopiarModelo(QDir(modelos).filePath(U(comAmostra ? "amostra" : "vazio")), FDir))
        return;
    Criar(FDir, comAmostra);
}

void TInstalacaoTeste::Criar(const QString& dir, bool comAmostra)
{
    Esquema::CriarInstalacao(dir);
    // Both connections open once as the program opens them, so every script has run.
    TdmGlobal global(dir);
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();

    TKvQuery usuario(global.sqlConnAcesso,
                     U("INSERT INTO USUARIOS (NOME_US,SENHA_US,GRUPOS_US) VALUES (:NOME,:SENHA,:GRUPOS)"));
    for (const TUsuarioTeste& u : Usuarios) {
        const QByteArray forma =
            global.FormatarSenhaInstalacao(Cp1252::encode(U(u.nome)), Cp1252::encode(U(u.senha)));
        usuario.SetParam(U("NOME"), U(u.nome));
        usuario.SetParam(U("SENHA"), Cp1252::decode(forma));
        usuario.SetParam(U("GRUPOS"), U(u.grupos));
        usuario.ExecSQL();
    }
    TKvQuery opcao(global.sqlConnAcesso, U("INSERT INTO OPCOES (GRUPO_OP,OPCAO_OP) VALUES (:G,:O)"));
    for (auto [g, o] :
         {std::pair{"FOTOGRAFIA", "Galvora1"}, {"COMERCIAL", "Pedidos1"}, {"MASTER", "Pedidos1"}}) {
        opcao.SetParam(U("G"), U(g));
        opcao.SetParam(U("O"), U(o));
        opcao.ExecSQL();
    }
    if (!comAmostra)
        return;

    TKvQuery tabela(externo.sqlConn, U("INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES (:N,:C,:D)"));
    for (const Amostra::TCodigo& t : Amostra::Codigos) {
        tabela.SetParam(U("N"), U(t.Tabela));
        tabela.SetParam(U("C"), U(t.Codigo));
        tabela.SetParam(U("D"), U(t.Descricao));
        tabela.ExecSQL();
    }
    const QVariant nulo{QMetaType(QMetaType::QString)};
    auto ouNulo = [&](const QString& s) { return s.isEmpty() ? nulo : QVariant(s); };
    TKvQuery erp(externo.sqlConn,
                 U("INSERT INTO PRODUTO (COD_PR,DESC_PR,LINHA_PR,COLECAO_PR,GRUPO_PR,MARCA_PR,"
                   "EMLINHA_PR) VALUES (:C,:D,:L,:CO,:G,:M,:E)"));
    TKvQuery cat(global.sqlConn, U("INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES (:C,:T)"));
    for (int i = 0; i < Amostra::NumProdutos; ++i) {
        const Amostra::TProduto& p = Amostra::Produtos[i];
        if (p.NoErp) {
            erp.SetParam(U("C"), p.Codigo);
            erp.SetParam(U("D"), QStringLiteral("Produto %1").arg(p.Codigo));
            erp.SetParam(U("L"), ouNulo(p.Linha));
            erp.SetParam(U("CO"), ouNulo(p.Colecao));
            erp.SetParam(U("G"), ouNulo(p.Grupo));
            erp.SetParam(U("M"), ouNulo(p.Marca));
            erp.SetParam(U("E"), ouNulo(p.EmLinha));
            erp.ExecSQL();
        }
        cat.SetParam(U("C"), p.Codigo);
        cat.SetParam(U("T"), ouNulo(p.Texto));
        cat.ExecSQL();
    }
    // P01: variant A without a thumbnail, B red, C blue; the tile shows B.
    TKvQuery var(global.sqlConn,
                 U("INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,THUMB_PP) VALUES "
                   "(GEN_ID(PADRONIZACAO,1),:P,:V,:T)"));
    const QVariant semBytes{QMetaType(QMetaType::QByteArray)};
    for (auto [v, t] : {std::pair{"C", ThumbCor(Qt::blue)}, {"A", QByteArray()}, {"B", ThumbCor(Qt::red)}}) {
        var.SetParam(U("P"), U("P01"));
        var.SetParam(U("V"), U(v));
        var.SetParam(U("T"), t.isEmpty() ? semBytes : QVariant(t));
        var.ExecSQL();
    }
    // P03: a thumbnail that is not a picture.
    var.SetParam(U("P"), U("P03"));
    var.SetParam(U("V"), U("A"));
    var.SetParam(U("T"), QByteArray("isto não é uma imagem"));
    var.ExecSQL();
}

QString TInstalacaoTeste::Local(const char* arquivo) const { return QDir(FDir).filePath(U(arquivo)); }

void TInstalacaoTeste::Executar(const char* banco, const QString& sql, const QVariantList& parametros)
{
    static int n = 0;
    TKvConnection c(QStringLiteral("amostra_%1").arg(++n));
    c.DatabaseName =
        TIniFile(QDir(FDir).filePath(U("Parametros.ini"))).ReadString(U("Paths"), U(banco), QString());
    c.Open();
    TKvQuery q(&c, sql);
    for (int i = 0; i < parametros.size(); ++i)
        q.SetParam(QStringLiteral("P%1").arg(i), parametros[i]);
    q.ExecSQL();
}

TModulos::TModulos(const QString& dir) : Global(dir), Externo(&Global) { DefinirModulos(&Global, &Externo); }

TModulos::~TModulos() { DefinirModulos(nullptr, nullptr); }
