/*
 * Fills a freshly created installation with generated sample data across its three databases.
 * Popular lists the photos to make, starts worker threads that draw them, and meanwhile writes the
 * ERP and access rows; the catalogue rows come last because they contain the finished pictures.
 * The photo list is shared with the workers without a lock: it must not change size while they
 * run, and its pictures are read only after Concluir has joined them. Forced writes are switched
 * off before the connections open and on again after they are gone. Failures leave as exceptions
 * for the caller to handle.
 */
#include "uDemo.h"

#include "uCp1252.h"
#include "uDMExterno.h"
#include "uDemoDados.h"
#include "uDemoFotos.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uIniFile.h"

#include <ibase.h>

#include <QDir>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Demo {
namespace {
using namespace DemoDados;

// One photo to make. Popular fills Foto before the workers start; the one worker that takes the
// item writes Imagem and Thumb, both as JPEG.
struct TTrabalhoFoto {
    DemoFotos::TFoto Foto;
    QByteArray Imagem, Thumb;
};

// Draws and compresses the catalogue photos on worker threads while the databases fill.
class TFotografo {
public:
    // Keeps a reference to the caller's vector, which must outlive this object and keep its size.
    // The threads start here, in the body, when the other members are already initialised.
    explicit TFotografo(std::vector<TTrabalhoFoto>& trabalhos) : FTrabalhos(trabalhos)
    {
        // hardware_concurrency may answer 0 when the number is not known, which becomes 1 thread;
        // a machine with 16 gets 4.
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < n; ++i)
            FThreads.emplace_back([this](std::stop_token parar) { trabalhar(parar); });
    }
    // Waits for every photo; rethrows the first failure.
    void Concluir()
    {
        // Once the joins return no worker is left, so FErro can be read without the mutex and the
        // pictures are visible to the calling thread.
        for (auto& t : FThreads)
            t.join();
        FThreads.clear();
        if (!FErro.isEmpty())
            throw std::runtime_error(FErro.toStdString());
    }

private:
    void trabalhar(const std::stop_token& parar)
    {
        for (;;) {
            // The atomic increment gives each index to a single worker, so no two write to the
            // same item. With 5 photos and 4 workers, whoever finishes first takes index 4, and
            // later calls get 5 or more and end the loop.
            const size_t i = FProximo.fetch_add(1);
            // The stop request is looked at between photos only, so destroying the object waits
            // for the pictures being drawn.
            if (i >= FTrabalhos.size() || parar.stop_requested())
                return;
            try {
                TTrabalhoFoto& t = FTrabalhos[i];
                const QImage img = DemoFotos::Desenhar(t.Foto);
                t.Imagem = Imagens::ComprimirJpeg(img);
                t.Thumb = Imagens::ComprimirJpeg(Imagens::GerarThumb(img));
            } catch (const std::exception& e) {
                // Only the first message is kept. This worker ends, while the others go on through
                // the remaining items; the failure reaches the caller when Concluir is called.
                std::lock_guard lock(FMutex);
                if (FErro.isEmpty())
                    FErro = QString::fromUtf8(e.what());
                return;
            }
        }
    }

    std::vector<TTrabalhoFoto>& FTrabalhos;
    std::atomic<size_t> FProximo{0};
    std::mutex FMutex;
    QString FErro;
    std::vector<std::jthread> FThreads;  // last: stopped and joined first on destruction
};

// Firebird forces every commit to disk by default, and the demo makes a few thousand one-row
// commits: the files fill with buffered writes, and forced writes are switched on again after.
void GravacaoForcada(const QString& local, const QString& senha, bool forcada)
{
    // The parameter block is a version byte followed by entries of tag, length and value. The user
    // name, for instance, goes in as its tag, the byte 6 and "SYSDBA". The length takes one byte,
    // so a value must not exceed 255 bytes.
    QByteArray dpb(1, char(isc_dpb_version1));
    auto texto = [&](char tag, const QByteArray& v) {
        dpb.append(tag);
        dpb.append(char(v.size()));
        dpb.append(v);
    };
    texto(char(isc_dpb_user_name), QByteArrayLiteral("SYSDBA"));
    texto(char(isc_dpb_password), senha.toUtf8());
    // The setting is applied by the attach itself, so connecting and detaching is all this
    // function needs to do.
    texto(char(isc_dpb_force_write), QByteArray(1, forcada ? 1 : 0));
    const QByteArray caminho = local.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(caminho.size()), caminho.constData(), &db, short(dpb.size()),
                            dpb.constData())) {
        char buf[512];
        const ISC_STATUS* p = status;
        QString msg;
        // Each call turns one part of the status vector into text and moves p forward, returning 0
        // at the end; the parts are joined with blanks.
        while (fb_interpret(buf, sizeof buf, &p))
            msg += (msg.isEmpty() ? QString() : u" "_s) + QString::fromLocal8Bit(buf);
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o banco %1: %2").arg(local, msg).toStdString());
    }
    isc_detach_database(status, &db);
}

// Writes the ERP side: code tables, products with their variants, boxes and one parameter. Each
// query is built once and run again with new values, so all its parameters are set before each
// ExecSQL. The connection must already be open with its scripts applied.
void PopularErp(TdmExterno& externo, const TAmostra& a)
{
    TKvConnection* c = externo.sqlConn;
    TKvQuery tabela(c, u"INSERT INTO TABELA (NUM_TA,COD_TA,DESC_TA) VALUES (:NUM,:CODIGO,:DESCRICAO)"_s);
    for (const TCodigo& t : a.Codigos) {
        tabela.SetParam(u"NUM"_s, t.Tabela);
        tabela.SetParam(u"CODIGO"_s, t.Codigo);
        tabela.SetParam(u"DESCRICAO"_s, t.Descricao);
        tabela.ExecSQL();
    }

    TKvQuery produto(
        c, u"INSERT INTO PRODUTO (COD_PR,DESC_PR,COLECAO_PR,GRUPO_PR,LINHA_PR,MARCA_PR,TAMANHO_PR,"
           "TAM_INI_PR,TAM_FIM_PR,EMLINHA_PR,BLOQUEIO_PR,GALVORA_PR) VALUES (:CODIGO,:DESCRICAO,"
           ":COLECAO,:GRUPO,:LINHA,:MARCA,:TAMANHO,:TAM_INI,:TAM_FIM,:EMLINHA,:BLOQUEIO,:GALVORA)"_s);
    TKvQuery padroniz(
        c, u"INSERT INTO PADRONIZ (CODIGO_PA,PROD_PA,DESC_PA) VALUES (:CODIGO,:PRODUTO,:DESCRICAO)"_s);
    TKvQuery variante(
        c, u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP,PADRONIZ_PP,DESC_PP,BLOQUEIO_CADASTRO_PP,"
           "CRIADA_PERSONALIZACAO_PP) VALUES (:PRODUTO,:PADRONIZ,:DESCRICAO,:BLOQUEIO,:PERSONALIZACAO)"_s);
    TKvQuery tamanho(c, u"INSERT INTO PADRONIZ_PRODUTO_TAM_BLOQ (PROD_TB,PADRONIZ_TB,TAM_TB) VALUES "
                        "(:PRODUTO,:PADRONIZ,:TAMANHO)"_s);
    auto sn = [](bool b) { return b ? u"S"_s : u"N"_s; };
    for (const TProduto& p : a.Produtos) {
        produto.SetParam(u"CODIGO"_s, p.Codigo);
        produto.SetParam(u"DESCRICAO"_s, p.Descricao);
        produto.SetParam(u"COLECAO"_s, p.Colecao);
        produto.SetParam(u"GRUPO"_s, p.Grupo);
        produto.SetParam(u"LINHA"_s, p.Linha);
        produto.SetParam(u"MARCA"_s, p.Marca);
        produto.SetParam(u"TAMANHO"_s, p.Tamanho);
        produto.SetParam(u"TAM_INI"_s, p.TamIni);
        produto.SetParam(u"TAM_FIM"_s, p.TamFim);
        produto.SetParam(u"EMLINHA"_s, p.EmLinha);
        produto.SetParam(u"BLOQUEIO"_s, u"N"_s);
        produto.SetParam(u"GALVORA"_s, p.Galvora);
        produto.ExecSQL();
        for (const TVariante& v : p.Variantes) {
            // A variant takes two rows under the same code: PADRONIZ receives its colour, and
            // PADRONIZ_PRODUTO its description and flags.
            padroniz.SetParam(u"CODIGO"_s, v.Codigo);
            padroniz.SetParam(u"PRODUTO"_s, p.Codigo);
            padroniz.SetParam(u"DESCRICAO"_s, v.Cor);
            padroniz.ExecSQL();
            variante.SetParam(u"PRODUTO"_s, p.Codigo);
            variante.SetParam(u"PADRONIZ"_s, v.Codigo);
            variante.SetParam(u"DESCRICAO"_s, v.Descricao);
            variante.SetParam(u"BLOQUEIO"_s, sn(v.Bloqueada));
            variante.SetParam(u"PERSONALIZACAO"_s, sn(v.Personalizada));
            variante.ExecSQL();
            for (const QString& t : v.TamanhosBloqueados) {
                tamanho.SetParam(u"PRODUTO"_s, p.Codigo);
                tamanho.SetParam(u"PADRONIZ"_s, v.Codigo);
                tamanho.SetParam(u"TAMANHO"_s, t);
                tamanho.ExecSQL();
            }
        }
    }

    // TIPO_PG exists once the ERP connection has run its scripts.
    TKvQuery caixa(c, u"INSERT INTO PADRONIZ_GRADE (COD_PG,PROD_PG,DESCRICAO_PG,TIPO_PG) VALUES "
                      "(:CODIGO,:PRODUTO,:DESCRICAO,:TIPO)"_s);
    TKvQuery numero(c,
                    u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN,ORDEM_GN,NUMERO_GN,QUANTIDADE_GN) VALUES "
                    "(:CAIXA,:ORDEM,:NUMERO,:QUANTIDADE)"_s);
    for (const TCaixa& cx : a.Caixas) {
        // The box names its product only by code; the product itself is needed for Faixa, the
        // sizes its quantities refer to.
        const auto dono = std::find_if(a.Produtos.begin(), a.Produtos.end(),
                                       [&](const TProduto& p) { return p.Codigo == cx.Produto; });
        const int codigo = externo.Generator(u"COD_PADRONIZ_GRADE"_s, 1);
        // Checked before the box is written, because dono is dereferenced below and the code links
        // the box to its number rows.
        if (codigo <= 0 || dono == a.Produtos.end())
            throw std::runtime_error("Não foi possível numerar as caixas de demonstração.");
        caixa.SetParam(u"CODIGO"_s, codigo);
        caixa.SetParam(u"PRODUTO"_s, cx.Produto);
        caixa.SetParam(u"DESCRICAO"_s, cx.Descricao);
        caixa.SetParam(u"TIPO"_s, cx.Tipo);
        caixa.ExecSQL();
        for (int ordem = 0; ordem < cx.Grades.size(); ++ordem) {
            const QList<int>& q = cx.Grades[ordem].Quantidades;
            // Quantity and size are paired by position, and the shorter list ends the loop: sizes
            // 34, 35, 36 with quantities 1, 2 give the rows 34 with 1 and 35 with 2. The grades of
            // a box are numbered from 1.
            for (int i = 0; i < q.size() && i < dono->Faixa.size(); ++i) {
                numero.SetParam(u"CAIXA"_s, codigo);
                numero.SetParam(u"ORDEM"_s, ordem + 1);
                numero.SetParam(u"NUMERO"_s, dono->Faixa[i]);
                numero.SetParam(u"QUANTIDADE"_s, double(q[i]));
                numero.ExecSQL();
            }
        }
    }

    // This is the parameter the coverage command reads to choose how it groups the catalogue.
    TKvQuery param(c, u"INSERT INTO PARAM (GRUPO_PA,PARAM_PA,VALOR_PA) VALUES (:GRUPO,:PARAM,:VALOR)"_s);
    param.SetParam(u"GRUPO"_s, u"PEDVENDA"_s);
    param.SetParam(u"PARAM"_s, u"ABA_PADRAO"_s);
    param.SetParam(u"VALOR"_s, u"C"_s);
    param.ExecSQL();
}

void PopularAcesso(TdmGlobal& global, const TAmostra& a)
{
    TKvConnection* c = global.sqlConnAcesso;
    // The stored form is bytes, as the legacy programs write it: it goes in as OCTETS, so a form
    // holding a byte Windows-1252 leaves unassigned is stored as it is.
    TKvQuery usuario(c,
                     u"INSERT INTO USUARIOS (NOME_US,SENHA_US,GRUPOS_US) VALUES (:NOME,"
                     "CAST(CAST(:SENHA AS BLOB SUB_TYPE 0) AS VARCHAR(30) CHARACTER SET OCTETS),:GRUPOS)"_s);
    for (const TUsuario& u : a.Usuarios) {
        // The stored form is built from the name as well as the password, both in Windows-1252
        // bytes, so a user renamed in the sample data needs the form computed again.
        const QByteArray forma =
            global.FormatarSenhaInstalacao(Cp1252::encode(u.Nome), Cp1252::encode(u.Senha));
        usuario.SetParam(u"NOME"_s, u.Nome);
        usuario.SetParam(u"SENHA"_s, forma);
        usuario.SetParam(u"GRUPOS"_s, u.Grupos);
        usuario.ExecSQL();
    }
    TKvQuery opcao(c, u"INSERT INTO OPCOES (GRUPO_OP,OPCAO_OP) VALUES (:GRUPO,:OPCAO)"_s);
    for (const TOpcao& o : a.Opcoes) {
        opcao.SetParam(u"GRUPO"_s, o.Grupo);
        opcao.SetParam(u"OPCAO"_s, o.Opcao);
        opcao.ExecSQL();
    }
    // Make sure each demo user really logs in with the password the README gives.
    for (const TUsuario& u : a.Usuarios) {
        if (!global.validarLogin(u.Nome, u.Senha))
            throw std::runtime_error(
                QStringLiteral("O usuário de demonstração %1 não consegue entrar com a senha prevista.")
                    .arg(u.Nome)
                    .toStdString());
    }
}

// Writes the catalogue's products and variants. fotos and chaves run in parallel, so the key at
// index i belongs to the photo at index i. Call it only after Concluir has returned, since the
// pictures are read here without a lock.
void PopularCatalogo(TdmGlobal& global, const TAmostra& a, const std::vector<TTrabalhoFoto>& fotos,
                     const std::vector<std::pair<int, int>>& chaves)
{
    TKvConnection* c = global.sqlConn;
    TKvQuery produto(c, u"INSERT INTO PRODUTO (COD_PR,TEXT_PR) VALUES (:CODIGO,:TEXTO)"_s);
    TKvQuery variante(
        c, u"INSERT INTO PADRONIZ_PRODUTO (COD_PP,PRODUTO_PP,PADRONIZ_PP,IMAGEM_PP,THUMB_PP,RESOLUCAO_PP,"
           "ENVIAR_ZIVOVERO_PP) VALUES (GEN_ID(PADRONIZACAO,1),:PRODUTO,:PADRONIZ,:IMAGEM,:THUMB,1,"
           ":ENVIAR)"_s);
    // Null values that still carry their type, bound where a variant has no photo or an item has
    // no text.
    const QVariant semBytes{QMetaType(QMetaType::QByteArray)};
    const QVariant semTexto{QMetaType(QMetaType::QString)};
    for (int n = 0; n < a.Catalogo.size(); ++n) {
        const TItemCatalogo& item = a.Catalogo[n];
        const TProduto& p = a.Produtos[item.Produto];
        produto.SetParam(u"CODIGO"_s, p.Codigo);
        produto.SetParam(u"TEXTO"_s, item.Texto.isEmpty() ? semTexto : QVariant(item.Texto));
        produto.ExecSQL();
        for (int k = 0; k < item.Variantes.size(); ++k) {
            // item.Variantes holds indexes into the product's variants, while k is the position
            // within that list. If it holds 0 and 3, position 1 means p.Variantes[3]. The photo
            // keys and Ocultas go by k, not by the index.
            const TVariante& v = p.Variantes[item.Variantes[k]];
            const auto f = std::find(chaves.begin(), chaves.end(), std::pair{n, k});
            // A variant without a key has no photo and gets null pictures; its row is written all
            // the same.
            const TTrabalhoFoto* foto = f == chaves.end() ? nullptr : &fotos[size_t(f - chaves.begin())];
            variante.SetParam(u"PRODUTO"_s, p.Codigo);
            variante.SetParam(u"PADRONIZ"_s, v.Codigo);
            variante.SetParam(u"IMAGEM"_s, foto ? QVariant(foto->Imagem) : semBytes);
            variante.SetParam(u"THUMB"_s, foto ? QVariant(foto->Thumb) : semBytes);
            variante.SetParam(u"ENVIAR"_s, item.Ocultas.contains(k) ? u"N"_s : u"S"_s);
            variante.ExecSQL();
        }
    }
}
}  // namespace

// Expects the folder to hold an installation already created, with its Parametros.ini and
// databases. It is meant to run once on empty databases, because it only inserts.
void Popular(const QString& dir)
{
    const TAmostra a = DemoDados::Gerar();

    std::vector<TTrabalhoFoto> fotos;
    std::vector<std::pair<int, int>> chaves;  // (catalogue item, variant position) of each photo
    for (int n = 0; n < a.Catalogo.size(); ++n) {
        const TItemCatalogo& item = a.Catalogo[n];
        if (!item.ComFotos)
            continue;
        const TProduto& p = a.Produtos[item.Produto];
        for (int k = 0; k < item.Variantes.size(); ++k) {
            // SemFoto goes by position in the item's list, like the key stored below. Skipped
            // variants add nothing to either vector, which keeps the two in step.
            if (item.SemFoto.contains(k))
                continue;
            const TVariante& v = p.Variantes[item.Variantes[k]];
            TTrabalhoFoto t;
            t.Foto.Modelo = p.Modelo;
            t.Foto.Estilo = p.Estilo;
            t.Foto.Cor = v.Principal;
            t.Foto.Detalhe = v.Detalhe;
            t.Foto.FundoBranco = n % 2 == 1;
            fotos.push_back(std::move(t));
            chaves.emplace_back(n, k);
        }
    }
    // Started only now that both vectors are complete, because a push_back could move the items
    // while workers write to them. Should something below throw, the destructor stops and joins
    // the threads while fotos still exists.
    TFotografo fotografo(fotos);

    const QString pasta = QDir(dir).absolutePath();
    QStringList bancos;
    QString senha;
    {
        // The paths and the key number come from the installation's own settings, so the direct
        // attach in GravacaoForcada reaches the same files that the connections below open.
        const TIniFile ini(QDir(pasta).filePath(u"Parametros.ini"_s));
        for (const char* chave : {"DB", "DB_ZIVOVERO", "ACESSO"})
            bancos << ini.ReadString(u"Paths"_s, QString::fromLatin1(chave), QString());
        senha = TInstalacao::Ler(pasta).SenhaPorChave(ini.ReadInteger(u"Banco"_s, u"Chave"_s, -1));
    }
    for (const QString& b : bancos)
        GravacaoForcada(b, senha, false);
    {
        TdmGlobal global(pasta);
        QStringList falhas;
        // Set before the connections open, because the scripts run during Open. Failures are
        // collected instead of thrown from the callback, so one exception can report them all.
        global.FalhaScript = [&](int, const QString& msg, const QString& detalhe) {
            falhas << msg + u": "_s + detalhe;
        };
        TdmExterno externo(&global);
        // Both connections open as the program opens them, so every script is applied (the ERP's
        // TIPO_PG among them) before any row goes in.
        global.sqlConn->Open();
        externo.sqlConn->Open();
        if (!falhas.isEmpty())
            throw std::runtime_error(falhas.join(u'\n').toStdString());

        // These two need no pictures, so they run while the workers draw. Concluir then waits for
        // the rest and rethrows a drawing failure before the catalogue gets its first row.
        PopularErp(externo, a);
        PopularAcesso(global, a);
        fotografo.Concluir();
        PopularCatalogo(global, a, fotos, chaves);
    }
    // Runs after the block above has destroyed both data modules. An exception skips it, leaving
    // the caller to discard the installation, as main does through Desfazer.
    for (const QString& b : bancos)
        GravacaoForcada(b, senha, true);
}
}  // namespace Demo
