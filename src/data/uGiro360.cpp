/*
 * Turns a set of picture files into the 25 frames of a 360-degree spin and stores them. Entradas
 * puts the files in order; Analisar checks them, picks evenly spaced ones, reads those small and
 * fills a TGiro with previews, a suggested crop and the jumps between neighbours. Preparar then
 * reads the chosen files again in full and cuts them with the crop the caller settled on, and
 * Gravar writes the result in one transaction. The reading runs on worker threads through
 * EmParalelo, but results are handed over on the calling thread, so only that thread changes the
 * TGiro.
 */
#include "uGiro360.h"

#include "uCatalogoDetalhes.h"

#include "uConcorrencia.h"
#include "uDmGLobal.h"
#include "uImportarPasta.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <future>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace Giro360 {

namespace {

// The bytes of a file, under the reader's limits.
QByteArray LerArquivo(const QString& caminho, const QString& nome)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EImagemInvalida(u"não foi possível abrir o arquivo \"%1\": %2"_s.arg(nome, f.errorString()));
    // The size is tested before reading, so an enormous file is refused without being loaded into
    // memory.
    if (f.size() > MaxBytesImagem)
        throw EImagemInvalida(
            u"O arquivo \"%1\" é grande demais para ser uma imagem (o limite é de %2 MB)."_s.arg(nome).arg(
                MaxBytesImagem / (1024 * 1024)));
    return f.readAll();
}

// Runs Tarefa(0 .. n-1) on a pool and hands each result to Pronto in index order on this
// thread, keeping only a few ahead. False when Progresso or Interromper stopped it (the tasks
// still running are waited for, none started after).
template <class R>
bool EmParalelo(int n, const std::function<R(int)>& tarefa, const std::function<void(int, R&)>& pronto,
                const QString& etapa, const TOpcoes& opcoes)
{
    const int threads = opcoes.Threads > 0 ? opcoes.Threads : qMax(1, QThread::idealThreadCount());
    // The window counts finished results not yet handed over as well as running tasks: 4 threads
    // allow 8 in all. Without it, one slow file at the front would let decoded pictures pile up in
    // memory behind it.
    const int adiante = threads * 2;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::deque<std::future<R>> andamento;
    int proxima = 0;
    const auto enviar = [&] {
        while (proxima < n && int(andamento.size()) < adiante) {
            // A packaged_task can only be moved, while the pool takes a copyable function, hence
            // the shared pointer. The index is captured by value because proxima moves on before
            // the task runs.
            auto t = std::make_shared<std::packaged_task<R()>>([&tarefa, i = proxima] { return tarefa(i); });
            andamento.push_back(t->get_future());
            pool.start([t] { (*t)(); });
            ++proxima;
        }
    };
    const auto interromper = [&] { return opcoes.Interromper && opcoes.Interromper(); };
    // The wait is cut into slices so that a stop request is noticed while a task is still busy;
    // with an Aguardando callback the slices are shorter, since it is called between them.
    const auto espera = std::chrono::milliseconds(opcoes.Aguardando ? 10 : 50);
    bool parou = false;
    enviar();
    for (int feitos = 0; feitos < n && !parou; ++feitos) {
        // The front is always the lowest index not yet handed over, which is what gives Pronto its
        // order even when later tasks finish first.
        std::future<R>& f = andamento.front();
        while (f.wait_for(espera) != std::future_status::ready && !interromper())
            if (opcoes.Aguardando)
                opcoes.Aguardando();
        if (interromper()) {
            parou = true;
            break;
        }
        // The result is taken out before pop_front, because f refers to the element that pop_front
        // destroys. An exception the task let through is thrown again here, on the calling thread.
        R r = f.get();
        andamento.pop_front();
        pronto(feitos, r);
        // Progresso is asked after the result was delivered, so a refusal at the last item still
        // makes the whole run count as stopped, although every result has been handed over.
        if (opcoes.Progresso && !opcoes.Progresso(etapa, feitos + 1, n))
            parou = true;
        else
            enviar();
    }
    if (parou) {
        // Tasks still queued are dropped and the running ones waited for, because they use the
        // caller's function and data by reference and must not outlive this call.
        pool.clear();
        pool.waitForDone();
    }
    return !parou;
}

// What a worker finds out about one file. Pendente here means that it passed as a picture; whether
// it becomes a frame is decided later, in Analisar.
struct TVerificado {
    TSituacao Situacao = TSituacao::Pendente;
    QString Motivo;
    QSize Tamanho;
};

// Failures come back as a verdict with its reason and not as an exception, so one bad file doesn't
// end the check of the others. The entry itself is classified first, and only one that comes out
// as Pendente is opened and read.
TVerificado Verificar(const QString& caminho, const QString& nome)
{
    TVerificado v;
    QString motivo;
    switch (ImportarPasta::ClassificarEntrada(caminho, motivo)) {
    case ImportarPasta::TResultado::Pendente:
        break;
    case ImportarPasta::TResultado::SemPermissao:
        return {TSituacao::NaoImagem, u"sem permissão de leitura"_s, {}};
    default:
        return {TSituacao::NaoImagem, motivo, {}};
    }
    try {
        v.Tamanho = VerificarImagem(LerArquivo(caminho, nome), nome);
    } catch (const EImagemInvalida& e) {
        return {TSituacao::NaoImagem, e.Mensagem(), {}};
    } catch (const std::bad_alloc&) {
        return {TSituacao::NaoImagem, u"memória insuficiente para ler o arquivo"_s, {}};
    }
    return v;
}

// One frame as read by a worker. Conteudo is in pixels of the full picture, not of Previa, and a
// filled Erro means that the other fields are not to be used.
struct TLido {
    QImage Previa;
    QRectF Conteudo;
    QSize Tamanho;
    QString Erro;
};

TLido LerQuadro(const QString& caminho, const QString& nome)
{
    TLido l;
    try {
        QSize inteiro;
        QImage img = LerImagemReduzida(LerArquivo(caminho, nome), nome, TamanhoPrevia, &inteiro);
        // Without a separate full size, the picture returned is taken to be the full one, and the
        // factors below become 1.
        if (!inteiro.isValid())
            inteiro = img.size();
        l.Tamanho = inteiro;
        const QRectF c = Imagens::FindContentBounds(img);
        // The factors belong to the picture as it was measured, so they are taken before the
        // scaling further down. A 4000 x 3000 file read at 1000 x 750 has a factor of 4: content
        // at (100, 50) of 400 x 300 becomes (400, 200) of 1600 x 1200, then grows by 4 on each
        // side to (396, 196) of 1608 x 1208.
        const double kx = double(inteiro.width()) / img.width(), ky = double(inteiro.height()) / img.height();
        // Out to whole pixels of the small picture: the product is never cut by the rounding.
        l.Conteudo = QRectF(c.left() * kx, c.top() * ky, c.width() * kx, c.height() * ky)
                         .adjusted(-kx, -ky, kx, ky)
                         .intersected(QRectF(QPointF(0, 0), QSizeF(inteiro)));
        // The reader may return more than the preview needs; the bounds were already found on that
        // finer picture, and only the stored preview is reduced.
        if (img.width() > TamanhoPrevia.width() || img.height() > TamanhoPrevia.height())
            img = img.scaled(TamanhoPrevia, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        l.Previa = Imagens::Em32Bits(std::move(img));
    } catch (const EImagemInvalida& e) {
        l.Erro = e.Mensagem();
    } catch (const std::bad_alloc&) {
        l.Erro = u"memória insuficiente para ler a imagem"_s;
    }
    return l;
}

// The crop in frame Quadro's preview pixels.
QRectF NaPrevia(const TGiro& g, int quadro, const QRectF& recorte)
{
    // The crop is in pixels of the full file and is scaled by that frame's own size: with a
    // 4000-pixel file and an 800-pixel preview, a left edge of 400 lands at 80. The frame needs a
    // valid preview and a known size.
    const TQuadro& q = g.Quadros[quadro];
    const QSize inteiro = g.Arquivos[q.Arquivo].Tamanho;
    const double kx = double(q.Previa.width()) / inteiro.width(),
                 ky = double(q.Previa.height()) / inteiro.height();
    return QRectF(recorte.left() * kx, recorte.top() * ky, recorte.width() * kx, recorte.height() * ky);
}

}  // namespace

// Orders names as people count, so "foto2" comes before "foto10". Both strings are walked
// together: where both have a digit, the whole runs are compared as numbers of any length, without
// converting them and so without overflow; elsewhere single characters are compared regardless of
// case. Identical strings give false, as a sort requires.
bool MenorNatural(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (i < a.size() && j < b.size()) {
        if (digito(a[i]) && digito(b[j])) {
            qsizetype fi = i, fj = j;
            while (fi < a.size() && digito(a[fi]))
                ++fi;
            while (fj < b.size() && digito(b[fj]))
                ++fj;
            // Without leading zeros: the longer run is the larger number, else digit by digit.
            qsizetype zi = i, zj = j;
            // Stops one short of the end of the run, so "000" keeps a single zero and "007" is
            // compared as "7".
            while (zi + 1 < fi && a[zi] == u'0')
                ++zi;
            while (zj + 1 < fj && b[zj] == u'0')
                ++zj;
            if (fi - zi != fj - zj)
                return fi - zi < fj - zj;
            const int c = QStringView(a).mid(zi, fi - zi).compare(QStringView(b).mid(zj, fj - zj));
            if (c != 0)
                return c < 0;
            // Equal numbers are skipped as a whole, even with runs of different length, so "a01b"
            // and "a1c" are decided by the letters after them.
            i = fi;
            j = fj;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // One name ran out first; the one with less left is the beginning of the other and goes before
    // it.
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Equal but for case or leading zeros: a fixed order all the same.
    return a < b;
}

QStringList Entradas(const QStringList& caminhos)
{
    QStringList r;
    QSet<QString> vistos;
    for (const QString& c : caminhos) {
        const QFileInfo info(c);
        // A link to a folder is kept as an entry of its own and not opened, so its contents are
        // not pulled in.
        const QStringList daqui = info.isDir() && !info.isSymLink() ? ImportarPasta::ArquivosDaPasta(c)
                                                                    : QStringList{info.absoluteFilePath()};
        // Repeats are recognised by the exact path text, so a file given both directly and through
        // its folder counts once when both spell the path alike.
        for (const QString& e : daqui)
            if (!vistos.contains(e)) {
                vistos.insert(e);
                r << e;
            }
    }
    // Only the file name decides, not the folder, so files from several folders are interleaved.
    // The sort is stable: equal names keep the order in which they were given.
    std::stable_sort(r.begin(), r.end(), [](const QString& x, const QString& y) {
        return MenorNatural(QFileInfo(x).fileName(), QFileInfo(y).fileName());
    });
    return r;
}

// Spreads the frames evenly over n pictures and answers positions from 0, or an empty list when
// there are too few. 100 pictures give 0, 4, 8 up to 96; 30 give 0, 1, 2, 3, 4, 6 and so on,
// skipping one in six. From 25 pictures up no position repeats. The last one stays short of the
// end because the spin closes back on the first.
QList<int> Escolher(int n)
{
    QList<int> r;
    if (n < NumQuadros)
        return r;
    for (int k = 1; k <= NumQuadros; ++k)
        r << int((qint64(k - 1) * n) / NumQuadros);
    return r;
}

// Works in two parallel passes, a check of all files and then a small read of the chosen ones. The
// caller must look at Cancelado and Erro before using the rest: on those exits Quadros is empty,
// while Arquivos keeps what was found out about each file so that it can still be listed.
TGiro Analisar(const QStringList& arquivos, const TOpcoes& opcoes)
{
    TGiro g;
    for (const QString& c : arquivos) {
        TArquivo a;
        a.Caminho = c;
        a.Nome = QFileInfo(c).fileName();
        g.Arquivos << a;
    }
    const int n = int(g.Arquivos.size());
    // Which entries are pictures: checked, not decoded.
    // The workers read only these copies; the list is written on this thread as results come.
    QList<QPair<QString, QString>> entradas;
    for (const TArquivo& a : std::as_const(g.Arquivos))
        entradas.append({a.Caminho, a.Nome});
    const std::function<TVerificado(int)> verificar = [&entradas](int i) {
        return Verificar(std::as_const(entradas)[i].first, std::as_const(entradas)[i].second);
    };
    const std::function<void(int, TVerificado&)> verificado = [&g](int i, TVerificado& v) {
        TArquivo& a = g.Arquivos[i];
        a.Situacao = v.Situacao;
        a.Motivo = v.Motivo;
        a.Tamanho = v.Tamanho;
    };
    if (!EmParalelo(n, verificar, verificado, u"Verificando os arquivos"_s, opcoes)) {
        g.Cancelado = true;
        return g;
    }
    QList<int> imagens;
    for (int i = 0; i < n; ++i)
        if (g.Arquivos[i].Situacao == TSituacao::Pendente)
            imagens << i;
    const int total = int(imagens.size());
    if (total < NumQuadros) {
        g.Erro =
            u"São necessárias pelo menos %1 imagens para um giro 360º; %2 encontrada(s)."_s.arg(NumQuadros)
                .arg(total);
        return g;
    }
    const QList<int> escolhidos = Escolher(total);
    // Every picture is first marked as unused and the chosen ones are then marked over it, so the
    // two loops can't change places.
    for (int i : std::as_const(imagens))
        g.Arquivos[i].Situacao = TSituacao::NaoUsado;
    for (int k = 0; k < NumQuadros; ++k) {
        TArquivo& a = g.Arquivos[imagens[escolhidos[k]]];
        a.Situacao = TSituacao::Quadro;
        // The number shown to people starts at 1, while positions in Quadros start at 0; the
        // Arquivo of a frame is a position in the full file list, non-pictures included.
        a.Quadro = k + 1;
        g.Quadros.append({imagens[escolhidos[k]], {}, {}});
    }

    // The chosen frames, read small: where the product is, and the preview.
    QString falha;
    QList<QPair<QString, QString>> quadros;
    for (const TQuadro& q : std::as_const(g.Quadros))
        quadros.append(entradas[q.Arquivo]);
    const std::function<TLido(int)> ler = [&quadros](int k) {
        return LerQuadro(std::as_const(quadros)[k].first, std::as_const(quadros)[k].second);
    };
    const std::function<void(int, TLido&)> lido = [&](int k, TLido& l) {
        TArquivo& a = g.Arquivos[g.Quadros[k].Arquivo];
        if (!l.Erro.isEmpty()) {
            // Checked as a picture a moment ago, refused now (changed meanwhile, or cut past
            // what the checks see): the frames cannot be made from this set.
            a.Situacao = TSituacao::NaoImagem;
            a.Motivo = l.Erro;
            // Each file that fails gets its own reason, but the message for the whole set keeps
            // the first one. As results arrive in index order, that is the lowest frame number,
            // whichever thread finished first.
            if (falha.isEmpty())
                falha = u"O arquivo \"%1\" (quadro %2) não pôde ser lido: %3"_s
                            .arg(ImportarPasta::Visivel(a.Nome))
                            .arg(k + 1)
                            .arg(l.Erro);
            return;
        }
        a.Tamanho = l.Tamanho;
        g.Quadros[k].Previa = std::move(l.Previa);
        g.Quadros[k].Conteudo = l.Conteudo;
    };
    if (!EmParalelo(NumQuadros, ler, lido, u"Lendo os quadros"_s, opcoes)) {
        g.Cancelado = true;
        g.Quadros.clear();
        return g;
    }
    if (!falha.isEmpty()) {
        g.Erro = falha;
        g.Quadros.clear();
        return g;
    }
    // The first frame's size stands for the set when the crop is suggested from the content areas
    // of all frames.
    g.Tamanho = g.Arquivos[g.Quadros[0].Arquivo].Tamanho;
    QList<QRectF> conteudos;
    for (const TQuadro& q : std::as_const(g.Quadros))
        conteudos << q.Conteudo;
    g.Recorte = Imagens::RecorteSugerido(conteudos, g.Tamanho);
    // Has to come last: it reads the previews, the content areas, the file sizes and the marks in
    // Arquivos set above.
    g.Saltos = VerificarSaltos(g, g.Recorte);
    return g;
}

QImage PreviaRecortada(const TGiro& g, int quadro, const QRectF& recorte, QSize tamanho)
{
    // Covers an index out of range as well as a spin whose frames were cleared after a failure;
    // the caller gets a null picture.
    if (quadro < 0 || quadro >= g.Quadros.size() || g.Quadros[quadro].Previa.isNull())
        return {};
    // The crop at the preview's own scale, then placed as the stored frame will have it: reduced
    // into 1200 x 900 (never enlarged) and centred on white, all drawn at Tamanho.
    const QRectF r = NaPrevia(g, quadro, recorte);
    // A very thin crop could round to zero pixels in the preview, so each side is kept at 1 or
    // more.
    const QSize proprio(std::max(1, int(std::lround(r.width()))), std::max(1, int(std::lround(r.height()))));
    const QImage cortada = Imagens::CropToCanvas(g.Quadros[quadro].Previa, r, proprio);
    // A crop of 2400 x 1500 gets the factor 0.5 and takes 1200 x 750 of the stored frame. On a 600
    // x 450 canvas that is 600 x 375, with 37.5 of white above and below. The 1.0 in the list is
    // what stops a small crop from being enlarged.
    const double s =
        std::min({1.0, TamanhoImagem.width() / recorte.width(), TamanhoImagem.height() / recorte.height()});
    const QSizeF ocupado(recorte.width() * s / TamanhoImagem.width() * tamanho.width(),
                         recorte.height() * s / TamanhoImagem.height() * tamanho.height());
    QImage tela(tamanho, QImage::Format_RGB32);
    tela.fill(Qt::white);
    QPainter p(&tela);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(
        QRectF(QPointF((tamanho.width() - ocupado.width()) / 2, (tamanho.height() - ocupado.height()) / 2),
               ocupado),
        cortada);
    return tela;
}

// Takes the crop as a parameter, so the comparison can be repeated for a crop other than the
// suggested one without reading the files again: the previews are enough.
QList<Imagens::TSaltoGiro> VerificarSaltos(const TGiro& g, const QRectF& recorte)
{
    QList<QImage> amostras;
    QList<QRectF> conteudos;
    for (int k = 0; k < g.Quadros.size(); ++k) {
        amostras << Imagens::AmostraComparacao(g.Quadros[k].Previa, NaPrevia(g, k, recorte));
        conteudos << g.Quadros[k].Conteudo;
    }
    // How many pictures each step spans: the frames are spread over all of them, and the last
    // goes round to the first.
    QList<int> imagens;
    // Files that are not pictures are left out, so a stray document between two photos doesn't
    // make a step look longer.
    for (int i = 0; i < g.Arquivos.size(); ++i)
        if (g.Arquivos[i].Situacao == TSituacao::Quadro || g.Arquivos[i].Situacao == TSituacao::NaoUsado)
            imagens << i;
    QList<int> passos;
    for (int k = 0; k < g.Quadros.size(); ++k) {
        const qsizetype de = imagens.indexOf(g.Quadros[k].Arquivo);
        const qsizetype ate = imagens.indexOf(g.Quadros[(k + 1) % g.Quadros.size()].Arquivo);
        // Entry k is the distance from frame k to the next. The last step wraps: with 100 pictures
        // it goes from position 96 to 0, and 0 + 100 - 96 gives 4, the same as the other steps.
        passos << int(ate > de ? ate - de : ate + imagens.size() - de);
    }
    return Imagens::VerificarGiro(amostras, passos, conteudos);
}

// Has three outcomes: true with the frames in order, false with an empty list when the spin isn't
// ready or the run was stopped, and EImagemInvalida when a frame could not be made.
bool Preparar(const TGiro& g, const QRectF& recorte, QList<Imagens::TImagemPreparada>& saida,
              const TOpcoes& opcoes)
{
    saida.clear();
    if (!g.Pronto())
        return false;
    struct TFeito {
        Imagens::TImagemPreparada Preparada;
        QString Erro;
    };
    // Runs on the workers, which only read g. Exceptions become text here, so the message can name
    // the file and the frame.
    const std::function<TFeito(int)> fazer = [&](int k) {
        const TArquivo& a = g.Arquivos[g.Quadros[k].Arquivo];
        TFeito f;
        try {
            // The file is read from disk again, since the TGiro keeps only the small preview. The
            // size found by the analysis goes along because the crop is expressed in its pixels.
            const QImage quadro =
                Imagens::QuadroRecortado(LerArquivo(a.Caminho, a.Nome), a.Nome, a.Tamanho, recorte);
            f.Preparada = Imagens::Preparar(quadro);
        } catch (const EImagemInvalida& e) {
            f.Erro =
                u"O arquivo \"%1\" (quadro %2) não pôde ser lido: %3"_s.arg(ImportarPasta::Visivel(a.Nome))
                    .arg(k + 1)
                    .arg(e.Mensagem());
        } catch (const std::bad_alloc&) {
            f.Erro = u"Memória insuficiente para o quadro %1."_s.arg(k + 1);
        } catch (const std::exception& e) {
            f.Erro = QString::fromUtf8(e.what());
        }
        return f;
    };
    QString erro;
    const std::function<void(int, TFeito&)> feito = [&](int, TFeito& f) {
        if (!f.Erro.isEmpty() && erro.isEmpty())
            erro = f.Erro;
        saida.append(std::move(f.Preparada));
    };
    const bool completo = EmParalelo(NumQuadros, fazer, feito, u"Preparando os quadros"_s, opcoes);
    // An error is reported ahead of a stop, so a failure already seen isn't lost when the user
    // cancels afterwards. The list is emptied first, because failed frames were appended to it as
    // blanks.
    if (!erro.isEmpty()) {
        saida.clear();
        throw EImagemInvalida(erro);
    }
    if (!completo)
        saida.clear();
    return completo;
}

// Replaces the frames of an existing detail when Detalhe is above zero, otherwise creates a new
// detail, and answers its code. The old frames are deleted and the new ones inserted in the same
// transaction, so readers don't see a spin with only part of its frames.
int Gravar(TdmGlobal& global, const TDestino& destino, const QList<Imagens::TImagemPreparada>& quadros)
{
    if (quadros.size() != NumQuadros)
        throw std::invalid_argument("um giro 360 tem 25 quadros");
    int codigo = destino.Detalhe;
    global.sqlConn->Transacao([&](QSqlDatabase& db) {
        if (destino.Detalhe > 0) {
            // The update comes first on purpose: it proves that the row still exists and is of
            // type 3, and holds it against concurrent changes until the transaction ends. When no
            // row matches, the user is told that the detail was removed.
            Concorrencia::ExigirLinhas(
                Concorrencia::Executar(
                    db,
                    u"UPDATE DETALHE SET DT_ALTER_DT = CURRENT_TIMESTAMP WHERE COD_DT = :CODIGO AND TIPO_DT = '3'"_s,
                    {{u":CODIGO"_s, destino.Detalhe}}),
                u"Este detalhe 360º foi removido por outro usuário."_s);
            Concorrencia::Executar(db, u"DELETE FROM DETALHE360 WHERE DETALHE = :DETALHE AND LINHA = 1"_s,
                                   {{u":DETALHE"_s, destino.Detalhe}});
        } else {
            // A new detail hangs from a product and standard pair, so the parent row is checked
            // before the insert and its removal by someone else gets a clear message.
            Concorrencia::ExigirPai(db, u"PADRONIZ_PRODUTO"_s,
                                    u"PRODUTO_PP = :PRODUTO AND PADRONIZ_PP = :PADRON"_s,
                                    {{u":PRODUTO"_s, destino.Produto}, {u":PADRON"_s, destino.Padronizacao}},
                                    u"Esta padronização foi removida por outro usuário."_s);
            codigo = Catalogo::InserirLinhaDetalhe(
                db, {destino.Produto, destino.Padronizacao, destino.Descricao, u"3"_s, u"N"_s, {}});
        }
        // The order of this list is the order of the frames, which is why Preparar must deliver
        // them by index.
        QList<QPair<QByteArray, QByteArray>> linhas;
        for (const Imagens::TImagemPreparada& q : quadros)
            linhas.append({q.Thumb, q.Imagem});
        Catalogo::InserirQuadros360(db, codigo, linhas);
    });
    return codigo;
}

QString Linha(const TArquivo& a)
{
    QString t;
    switch (a.Situacao) {
    case TSituacao::Pendente:
        t = u"não lido"_s;
        break;
    case TSituacao::Quadro:
        t = u"quadro %1"_s.arg(a.Quadro);
        break;
    case TSituacao::NaoUsado:
        t = u"não usado"_s;
        break;
    case TSituacao::NaoImagem:
        // The reason may contain line breaks from an error text; simplified folds them into single
        // spaces so that the file stays on one line.
        t = u"não é uma imagem: "_s + a.Motivo.simplified();
        break;
    }
    return ImportarPasta::Visivel(a.Nome) + u" | "_s + ImportarPasta::Visivel(t);
}

QString TextoSalto(const Imagens::TSaltoGiro& s)
{
    // QString::number writes a point whatever the system's language, so it is exchanged for the
    // decimal comma of Portuguese: 2.5 becomes "2,5".
    const QString razao = QString::number(s.Razao, 'f', 1).replace(u'.', u',');
    // The spin is a circle, so the frame before number 1 is number 25.
    const int anterior = s.Quadro == 1 ? NumQuadros : s.Quadro - 1;
    switch (s.Tipo) {
    case Imagens::TSaltoGiro::TTipo::Vizinhos:
        return u"quadro %1: muito diferente dos dois vizinhos (algo a mais na foto, como uma mão%2); "
               "diferença %3 vezes a mediana"_s.arg(s.Quadro)
                   .arg(s.ForaDoRecorte ? u"; deixado fora do recorte sugerido"_s : QString())
                   .arg(razao);
    case Imagens::TSaltoGiro::TTipo::ForaDeOrdem:
        return u"quadro %1: fora de ordem (trocado com o quadro %2); diferença %3 vezes a mediana"_s
            .arg(s.Quadro)
            .arg(s.Par)
            .arg(razao);
    case Imagens::TSaltoGiro::TTipo::Salto:
        return u"quadro %1: salto desde o quadro %2 (falta uma foto); diferença %3 vezes a mediana"_s
            .arg(s.Quadro)
            .arg(anterior)
            .arg(razao);
    case Imagens::TSaltoGiro::TTipo::Moveu:
        return u"quadro %1: salto desde o quadro %2 (o produto se moveu na mesa); diferença %3 vezes a "
               "mediana"_s.arg(s.Quadro)
                   .arg(anterior)
                   .arg(razao);
    }
    return {};
}

QString TextoRecorte(const QRectF& r, QSize tamanho)
{
    // Grows the crop outwards to whole pixels: a left edge of 10.4 and a width of 100.2 are shown
    // as 10 and 101, so the text can be slightly larger than the crop itself.
    const QRect i = r.toAlignedRect();
    return u"recorte: %1 x %2 a partir de (%3, %4) em imagens de %5 x %6"_s.arg(i.width())
        .arg(i.height())
        .arg(i.left())
        .arg(i.top())
        .arg(tamanho.width())
        .arg(tamanho.height());
}

QString Resumo(const TGiro& g)
{
    // Files still marked Pendente have no column of their own, so after a stopped check the counts
    // can add up to less than the number of files.
    const auto contar = [&](TSituacao s) {
        return std::count_if(g.Arquivos.begin(), g.Arquivos.end(),
                             [s](const TArquivo& a) { return a.Situacao == s; });
    };
    return u"%1 arquivo(s): %2 quadros, %3 não usados, %4 não são imagens, %5 quadro(s) com alerta"_s
        .arg(g.Arquivos.size())
        .arg(contar(TSituacao::Quadro))
        .arg(contar(TSituacao::NaoUsado))
        .arg(contar(TSituacao::NaoImagem))
        .arg(g.Saltos.size());
}

}  // namespace Giro360
