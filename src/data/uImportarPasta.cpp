/*
 * Matches picture files to product variants by their names and stores each as the variant's photo.
 * Relacionar settles what the name alone can tell, against a map loaded from the catalogue and the
 * ERP; files left Pendente go on to Executar. There a thread pool reads, checks and encodes, while
 * the calling thread takes the results in queue order and does every database write. A file's
 * Resultado carries its state between the stages, so a run without writing can be followed by one
 * that writes over the same list.
 */
#include "uImportarPasta.h"

#include "uGravarImagem.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"

#include "uBanco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <future>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ImportarPasta {

namespace {

// ASCII digits only: a sign, a space or another script's digit makes the text a name and not a
// photo number.
bool Numero(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The outcome of one file's picture work, made on a worker thread.
struct TProcessado {
    TResultado Resultado = TResultado::Pendente;
    QString Motivo;
    QSize Tamanho;
    TCodificada Codificada;
};

// Runs on a pool thread and touches no database. Standard exceptions become a Resultado with its
// Motivo, so one bad file does not end the run when its future is read.
TProcessado Processar(const QString& caminho, bool codificar)
{
    TProcessado r;
    try {
        QImage img = LerImagem(caminho);
        r.Tamanho = img.size();
        // The exact size is tested first because it also has the 4:3 shape and would otherwise be
        // redrawn for nothing.
        if (img.size() == TamanhoImagem)
            r.Resultado = TResultado::Colocada;
        else if (Proporcao43(img.size()))
            r.Resultado = TResultado::Ajustada;
        else
            r.Resultado = TResultado::PrecisaCorte;
        // A trial run stops here with the same verdict a writing run would reach, and a picture
        // needing a crop is never encoded.
        if (!codificar || r.Resultado == TResultado::PrecisaCorte)
            return r;
        if (r.Resultado == TResultado::Ajustada)
            img = Ajustar(img);
        r.Codificada = Codificar(img);
    } catch (const EImagemInvalida& e) {
        r.Resultado = TResultado::NaoImagem;
        r.Motivo = e.Mensagem();
    } catch (const std::bad_alloc&) {
        r.Resultado = TResultado::Falhou;
        r.Motivo = u"memória insuficiente para a imagem"_s;
    } catch (const std::exception& e) {
        r.Resultado = TResultado::Falhou;
        r.Motivo = QString::fromUtf8(e.what());
    }
    return r;
}
}  // namespace

// Makes names comparable: accents and case are dropped, and a run of separators becomes one space,
// with none at either end. "Açaí__01-b" gives "ACAI 01 B". Both sides of a lookup must pass
// through here.
QString Chave(const QString& texto)
{
    // Decomposition splits "ç" into "c" and a combining mark, which the loop then skips.
    const QString d = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    bool separar = false;
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'_' || c == u'-' || c == u'.' || c.isSpace()) {
            separar = true;
            continue;
        }
        if (separar && !r.isEmpty())
            r += u' ';
        separar = false;
        r += c;
    }
    return r.toUpper();
}

bool TipoImagem(const QString& nome)
{
    static const QSet<QString> tipos{u"jpg"_s, u"jpeg"_s, u"png"_s, u"bmp"_s, u"webp"_s};
    return tipos.contains(QFileInfo(nome).suffix().toLower());
}

// Allows 1% either way: 1000 x 745 is 1.007 times 4:3 and passes, 1000 x 740 is 1.014 times and
// does not. The size test also keeps the division from a zero height.
bool Proporcao43(QSize t)
{
    if (t.width() <= 0 || t.height() <= 0)
        return false;
    const double razao = (double(t.width()) / t.height()) / (4.0 / 3.0);
    return std::abs(razao - 1.0) <= 0.01;
}

// Collects what Relacionar needs so that the matching itself runs without queries. Names serve
// just to limit which references are asked of the ERP.
TMapa CarregarMapa(TdmGlobal& global, TdmExterno& externo, const QStringList& nomes)
{
    TMapa m;
    TKvQuery produtos = Catalogo::Produtos(global);
    produtos.Open();
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        // The key is the normalised form, the value the code as stored less its trailing blanks;
        // later lookups and writes use the value. Of two codes with the same key, the last one
        // read stays.
        const QString codigo = SemBrancosFinais(produtos.AsString(u"COD_PR"_s));
        m.Referencias.insert(Chave(codigo), codigo);
    }
    TKvQuery variantes = Catalogo::PadronizacoesComFoto(global);
    variantes.Open();
    for (variantes.First(); !variantes.Eof(); variantes.Next())
        m.Variantes[SemBrancosFinais(variantes.AsString(u"PRODUTO_PP"_s))].append(
            {SemBrancosFinais(variantes.AsString(u"PADRONIZ_PP"_s)), QString(),
             variantes.AsInteger(u"TEM_FOTO"_s) != 0});

    // The ERP colours, only for the references some name can start with.
    QSet<QString> citadas;
    for (const QString& nome : nomes) {
        const QStringList partes = Chave(QFileInfo(nome).completeBaseName()).split(u' ', Qt::SkipEmptyParts);
        // Every leading run of words may be a reference: "AB-12 azul.jpg" tries "AB", "AB 12" and
        // "AB 12 AZUL". The set then keeps the ERP to one query per reference, however many files
        // cite it.
        for (qsizetype i = 1; i <= partes.size(); ++i) {
            const auto r = m.Referencias.constFind(partes.mid(0, i).join(u' '));
            if (r != m.Referencias.constEnd() && m.Variantes.contains(*r))
                citadas.insert(*r);
        }
    }
    TKvQuery cores = Catalogo::CoresPadronizacoesERP(externo);
    for (const QString& ref : std::as_const(citadas)) {
        cores.Close();
        cores.SetParam(u"PRODUTO"_s, ref);
        cores.Open();
        QHash<QString, QString> porCodigo;
        for (cores.First(); !cores.Eof(); cores.Next())
            porCodigo.insert(SemBrancosFinais(cores.AsString(u"PADRONIZ_PP"_s)),
                             cores.AsString(u"DESC_PP"_s).trimmed());
        // The references were checked to have variants, so [] adds no entry here. A variant the
        // ERP does not list gets an empty colour, which the matching ignores.
        for (TVariante& v : m.Variantes[ref])
            v.Cor = porCodigo.value(v.Codigo);
    }
    return m;
}

// Gives one entry per path, in the order received, using the map alone. Entries still Pendente at
// the end each name a variant no other pending file claims.
QList<TArquivo> Relacionar(const TMapa& mapa, const QStringList& caminhos)
{
    QList<TArquivo> lista;
    lista.reserve(caminhos.size());
    for (const QString& caminho : caminhos) {
        TArquivo a;
        a.Caminho = caminho;
        a.Nome = QFileInfo(caminho).fileName();
        a.Resultado = ClassificarEntrada(caminho, a.Motivo);
        // The entry's own verdict comes first; the extension is looked at only when that left the
        // file Pendente.
        if (a.Resultado == TResultado::Pendente && !TipoImagem(a.Nome))
            a.Resultado = TResultado::Ignorada;
        if (a.Resultado != TResultado::Pendente) {
            lista << a;
            continue;
        }
        const QStringList t = Chave(QFileInfo(caminho).completeBaseName()).split(u' ', Qt::SkipEmptyParts);
        // The longest reference the name starts with that gives a variant; else the longest one.
        QString refAchada;
        bool achou = false;
        // Goes from the longest prefix down, since one reference may begin another. With "AB" and
        // "AB 12" known, "AB 12 3" first seeks variant "3" of "AB 12", and only if that fails
        // variant "12 3" of "AB".
        for (qsizetype i = t.size(); i >= 1 && !achou; --i) {
            const auto r = mapa.Referencias.constFind(t.mid(0, i).join(u' '));
            if (r == mapa.Referencias.constEnd())
                continue;
            // Set by the first hit alone, hence the longest. If no variant follows, it tells an
            // unknown variant from an unknown reference.
            if (refAchada.isEmpty())
                refAchada = *r;
            const QStringList resto = t.mid(i);
            if (resto.isEmpty())
                continue;
            const QList<TVariante> variantes = mapa.Variantes.value(*r);
            // By code first, then by colour; an ambiguous colour names no variant.
            auto procurar = [&](const QString& chave, TVariante& achada) {
                for (const TVariante& v : variantes)
                    if (Chave(v.Codigo) == chave) {
                        achada = v;
                        return true;
                    }
                // The count goes on past the first match, as two variants sharing a colour must
                // give false. The variant passed in may have been overwritten by then, so it is
                // read only after a true.
                int n = 0;
                for (const TVariante& v : variantes)
                    if (!v.Cor.isEmpty() && Chave(v.Cor) == chave) {
                        achada = v;
                        ++n;
                    }
                return n == 1;
            };
            TVariante v;
            int foto = 0;
            bool ok = procurar(resto.join(u' '), v);
            // The whole rest is tried before its last number is taken as a photo number, so a
            // variant really called "AZUL 2" wins. Otherwise "AZUL 2" means photo 2 of "AZUL". A
            // lone number can only be a variant.
            if (!ok && resto.size() >= 2 && Numero(resto.last())) {
                ok = procurar(resto.mid(0, resto.size() - 1).join(u' '), v);
                foto = ok ? resto.last().toInt() : 0;
            }
            if (!ok)
                continue;
            achou = true;
            a.Referencia = *r;
            a.Padronizacao = v.Codigo;
            a.Cor = v.Cor;
            a.Substitui = v.TemFoto;
            // True for the lowest code of the reference in string order, where "10" comes before
            // "9".
            a.Primeira = std::none_of(variantes.begin(), variantes.end(),
                                      [&](const TVariante& o) { return o.Codigo < v.Codigo; });
            a.Foto = foto;
            // No number or number 1 means the main photo; from 2 up the file is set aside and
            // takes no part in the conflict count.
            a.Resultado = foto > 1 ? TResultado::NaoPrincipal : TResultado::Pendente;
        }
        if (!achou) {
            a.Referencia = refAchada;
            a.Resultado = refAchada.isEmpty() ? TResultado::ReferenciaDesconhecida
                                              : TResultado::PadronizacaoDesconhecida;
        }
        lista << a;
    }
    // Two files for one variant photo: neither is stored.
    QHash<QPair<QString, QString>, int> porVariante;
    // Counted in full before anything is marked, so the first of two rival files is refused along
    // with the second.
    for (const TArquivo& a : std::as_const(lista))
        if (a.Resultado == TResultado::Pendente)
            ++porVariante[{a.Referencia, a.Padronizacao}];
    for (TArquivo& a : lista)
        if (a.Resultado == TResultado::Pendente && porVariante.value({a.Referencia, a.Padronizacao}) > 1)
            a.Resultado = TResultado::Conflito;
    return lista;
}

QList<TArquivo> Relacionar(TdmGlobal& global, TdmExterno& externo, const QStringList& caminhos)
{
    return Relacionar(CarregarMapa(global, externo, caminhos), caminhos);
}

QImage Ajustar(const QImage& imagem)
{
    // The editor's crop of the whole picture: fitted on white without enlarging.
    return Imagens::CropToCanvas(imagem, QRectF(imagem.rect()), TamanhoImagem);
}

TCodificada Codificar(const QImage& foto)
{
    const Imagens::TImagemPreparada p = Imagens::Preparar(foto);
    return {p.Imagem, p.Thumb};
}

void Gravar(TdmGlobal& global, const TArquivo& a, const TCodificada& c)
{
    GravarImagem(global, TDestinoImagem::Foto(a.Referencia, a.Padronizacao), {c.Foto, c.Thumb});
}

bool Colocavel(TResultado r) { return r == TResultado::Colocada || r == TResultado::Ajustada; }

namespace {
// A driver's text on one line.
QString Plano(const QString& texto) { return texto.simplified(); }
}  // namespace

// Decides whether a failed write costs one file or ends the run. Errors not from the database
// layer count against the file; semConexao must be the connection's state just after the failure.
TFalhaBanco ClassificarFalha(const std::exception& erro, bool semConexao)
{
    const auto* banco = dynamic_cast<const TErroBanco*>(&erro);
    if (!banco)
        return TFalhaBanco::Arquivo;
    // A failure that left the connection closed: it was found gone and could not be opened
    // again (a server going down refuses logins before it stops answering at all).
    if (semConexao && banco->Tipo() != TTipoErroBanco::Interrompido)
        return TFalhaBanco::ConexaoPerdida;
    switch (banco->Tipo()) {
    case TTipoErroBanco::Interrompido:
        return TFalhaBanco::Interrompida;
    case TTipoErroBanco::ConexaoPerdida:
    case TTipoErroBanco::BancoDesligado:
        return TFalhaBanco::ConexaoPerdida;
    case TTipoErroBanco::Bloqueio:
        return TFalhaBanco::Bloqueio;
    default:
        return TFalhaBanco::Arquivo;
    }
}

// Processes the queued files and returns true only when the run reached its end; otherwise fim
// tells what stopped it. Entries that are neither Pendente nor placeable are left as they are.
// Callbacks run on the calling thread.
bool Executar(TdmGlobal& global, QList<TArquivo>& arquivos, const TOpcoes& opcoes, TFim* fim)
{
    QList<int> fila;
    // Placeable results are queued again because a trial run leaves them so without having written
    // anything.
    for (int i = 0; i < arquivos.size(); ++i)
        if (arquivos[i].Resultado == TResultado::Pendente || Colocavel(arquivos[i].Resultado))
            fila << i;
    const int total = int(fila.size());
    const int threads = opcoes.Threads > 0 ? opcoes.Threads : qMax(1, QThread::idealThreadCount());
    // A few files ahead of the writer: enough to keep every core busy, never the whole folder.
    const int adiante = threads * 2;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::deque<std::pair<int, std::future<TProcessado>>> andamento;
    qsizetype proxima = 0;
    auto enviar = [&] {
        // Fills the window up to its bound: with 8 threads, at most 16 files are queued, in work
        // or waiting to be written, which also bounds the encoded pictures held in memory.
        while (proxima < fila.size() && int(andamento.size()) < adiante) {
            const int i = fila[proxima++];
            // The path and flag are copied into the task, so workers never read the list this
            // thread is changing. The shared pointer is there because a packaged_task can be moved
            // but not copied.
            auto tarefa = std::make_shared<std::packaged_task<TProcessado()>>(
                [caminho = arquivos[i].Caminho, gravar = opcoes.Gravar] {
                    return Processar(caminho, gravar);
                });
            andamento.emplace_back(i, tarefa->get_future());
            pool.start([tarefa] { (*tarefa)(); });
        }
    };
    const auto interromper = [&] { return opcoes.Interromper && opcoes.Interromper(); };
    TFim parada;
    int feitos = 0;
    enviar();
    while (!andamento.empty() && parada.Parada == TParada::Nenhuma) {
        // The oldest file is awaited even if later ones are ready, which keeps writes and progress
        // in queue order. Both names refer into the deque's front: the result and the list entry
        // must be taken before pop_front.
        auto& [i, futuro] = andamento.front();
        // The wait is cut into slices so the callbacks get their turn: 10 ms when the caller has
        // something to keep going, 50 ms when there is only a stop to notice.
        const auto espera = std::chrono::milliseconds(opcoes.Aguardando    ? 10
                                                      : opcoes.Interromper ? 50
                                                                           : 1000);
        while (futuro.wait_for(espera) != std::future_status::ready && !interromper())
            if (opcoes.Aguardando)
                opcoes.Aguardando();
        // Asked again because the wait may have ended for either reason. A result already made is
        // then dropped unwritten, and its file counts as not reached.
        if (interromper()) {
            parada.Parada = TParada::Interrompida;
            break;
        }
        TProcessado p = futuro.get();
        TArquivo& a = arquivos[i];
        andamento.pop_front();
        a.Tamanho = p.Tamanho;
        a.Resultado = p.Resultado;
        a.Motivo = p.Motivo;
        if (opcoes.Gravar && Colocavel(p.Resultado)) {
            bool gravou = false;
            try {
                Gravar(global, a, p.Codificada);
                gravou = true;
            } catch (const std::exception& e) {
                a.Resultado = TResultado::Falhou;
                a.Motivo = Plano(QString::fromUtf8(e.what()));
                // Connected() is read before anything else uses the connection, so it describes
                // this failure.
                switch (ClassificarFalha(e, !global.sqlConn->Connected())) {
                case TFalhaBanco::Arquivo:
                    break;
                case TFalhaBanco::Bloqueio:
                    // Waited for as long as a write may; the run goes on with the next file.
                    a.Motivo = u"a padronização está sendo alterada por outro usuário neste momento "
                               "(foto não gravada; importe o arquivo de novo mais tarde)"_s;
                    break;
                case TFalhaBanco::Interrompida:
                    // The write was rolled back: the file is one of those not reached.
                    parada.Parada = TParada::Interrompida;
                    break;
                case TFalhaBanco::ConexaoPerdida: {
                    a.Motivo = u"a conexão com o banco de dados foi perdida"_s;
                    parada.Parada = TParada::ConexaoPerdida;
                    parada.Mensagem = u"A conexão com o banco de dados foi perdida."_s;
                    // The cast holds because ConexaoPerdida is returned only for an exception
                    // already found to be a TErroBanco.
                    const auto& erro = static_cast<const TErroBanco&>(e);
                    parada.Detalhe = Plano(erro.Detalhe().isEmpty() ? erro.Titulo() : erro.Detalhe());
                    break;
                }
                }
            }
            // Leaves before feitos grows, so the final loop replaces this file's Falhou with
            // NaoImportada. A lost connection instead goes on to be counted, and its file stays
            // Falhou.
            if (parada.Parada == TParada::Interrompida)
                break;
            if (gravou && opcoes.Gravada)
                opcoes.Gravada(a, p.Codificada);
        }
        // Frees the encoded bytes before the progress callback and the next wait.
        p = {};
        ++feitos;
        if (parada.Parada != TParada::Nenhuma)
            break;
        // A cancel takes effect after the file just settled: if its photo was stored, it stays
        // stored and reported.
        if (opcoes.Progresso && !opcoes.Progresso(feitos, total, a)) {
            parada.Parada = TParada::Cancelada;
            break;
        }
        if (interromper()) {
            parada.Parada = TParada::Interrompida;
            break;
        }
        // One result was taken, so one more file can start.
        enviar();
    }
    if (parada.Parada != TParada::Nenhuma) {
        // Files not started are dropped, the ones being prepared waited for (a stop is not held
        // up by the whole queue); none of them is written.
        pool.clear();
        // Workers must have finished before the futures are discarded; those of dropped tasks are
        // never read, as get() would throw.
        pool.waitForDone();
        andamento.clear();
        // feitos is also the queue position of the first file not settled: stopped after 4 of 10,
        // positions 4 to 9 are marked. A trial run leaves them unchanged.
        if (opcoes.Gravar)
            for (int k = feitos; k < total; ++k)
                arquivos[fila[k]].Resultado = TResultado::NaoImportada;
    }
    if (fim)
        *fim = parada;
    return parada.Parada == TParada::Nenhuma;
}

}  // namespace ImportarPasta
