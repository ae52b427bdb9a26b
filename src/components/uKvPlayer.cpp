/*
 * Plays one video file at a time through a media player made on first use, and writes stored
 * videos to disk before playing them. Stored bytes go to a worker thread, and the result returns
 * to the interface thread as a queued call that counts only if its request number is still
 * current. Opening or releasing a file goes through Liberar, which resets the playing flag, the
 * waiting seek, the load timer and the request number together. The player's status and error
 * signals, and the load timer, end in StatusMudou and ErroOcorreu, which keep that shared state in
 * step. The free functions at the end build the file's path and replace the file by renaming a
 * finished temporary one over it.
 */
#include "uKvPlayer.h"

#include "uServicos.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

TKvPlayer::TKvPlayer(QObject* parent) : QObject(parent)
{
    FCarregamento = new QTimer(this);
    FCarregamento->setSingleShot(true);
    FCarregamento->setInterval(LimiteCarregamentoMs);
    connect(FCarregamento, &QTimer::timeout, this, [this] {
        // The status is tested again because the timer may still be running for a clip that did
        // load, for instance one that went from buffering to playing without passing the states
        // that stop it.
        if (!Carregado())
            ErroOcorreu(static_cast<int>(QMediaPlayer::ResourceError), u"O vídeo não pôde ser carregado."_s);
    });
    FGravacao = new QThreadPool(this);
    FGravacao->setMaxThreadCount(1);
}

// Waiting covers the write itself. A result it has already queued for this object is not
// delivered, because Qt discards the pending calls of a destroyed object.
TKvPlayer::~TKvPlayer()
{
    // A write still running ends first: it reports back to this object.
    FGravacao->waitForDone();
    // Release the file before the player goes, so nothing holds it afterwards.
    if (FPlayer) {
        FPlayer->stop();
        FPlayer->setSource(QUrl());
    }
}

// Const because callers only read through it; the members it fills are mutable. Mute and output
// chosen before the first use were just stored, so they are applied here, before any source is
// set.
QMediaPlayer* TKvPlayer::Player() const
{
    if (!FPlayer) {
        auto* self = const_cast<TKvPlayer*>(this);
        FPlayer = new QMediaPlayer(self);
        FAudio = new QAudioOutput(self);
        FAudio->setMuted(FMudo);
        FPlayer->setAudioOutput(FAudio);
        if (FSaida)
            FPlayer->setVideoOutput(FSaida);
        connect(FPlayer, &QMediaPlayer::mediaStatusChanged, self,
                [self](QMediaPlayer::MediaStatus s) { self->StatusMudou(static_cast<int>(s)); });
        connect(FPlayer, &QMediaPlayer::errorOccurred, self,
                [self](QMediaPlayer::Error e, const QString& texto) {
                    self->ErroOcorreu(static_cast<int>(e), texto);
                });
    }
    return FPlayer;
}

QAudioOutput* TKvPlayer::Audio() const
{
    // Called for its side effect: FAudio is null until the media player has been made.
    Player();
    return FAudio;
}

void TKvPlayer::setMudo(bool Mudo)
{
    FMudo = Mudo;
    if (FAudio)
        FAudio->setMuted(Mudo);
}

void TKvPlayer::setVideoOutput(QObject* Saida)
{
    FSaida = Saida;
    if (FPlayer)
        FPlayer->setVideoOutput(Saida);
}

void TKvPlayer::CarregarGravado(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                                const QByteArray& Bytes, const QString& Extensao, bool ComTocar)
{
    // Nothing may hold the file while it is replaced.
    Liberar();
    // Taken after Liberar, which also raises the number. From 4, Liberar gives 5 and this request
    // is 6; a later Carregar makes it 7, so the end of write 6 is ignored. FGravando and the
    // notice also have to be set after Liberar, which clears both.
    const quint64 pedido = ++FPedido;
    FGravando = true;
    DefinirAviso(u"Carregando o vídeo..."_s);
    QPointer<TKvPlayer> self(this);
    // The captures are copies, so the task does not depend on the caller's variables. Copying the
    // QByteArray shares its data instead of duplicating the video.
    FGravacao->start([self, pedido, Pasta, Prefixo, Codigo, Bytes, Extensao, ComTocar] {
        QString arquivo, erro;
        // An exception must not leave the task, so its text travels to the interface thread as an
        // ordinary string. The messages are made with toStdString, which gives UTF-8, and are read
        // back the same way.
        try {
            arquivo = GravarArquivoVideo(Pasta, Prefixo, Codigo, Bytes, Extensao);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        // The player waits for this task before it goes, so it is still there.
        QMetaObject::invokeMethod(
            self.data(),
            [self, pedido, arquivo, erro, ComTocar] {
                if (self)
                    self->GravacaoTerminou(pedido, arquivo, erro, ComTocar);
            },
            Qt::QueuedConnection);
    });
}

void TKvPlayer::GravacaoTerminou(quint64 Pedido, const QString& Arquivo, const QString& Erro, bool ComTocar)
{
    if (Pedido != FPedido || !FGravando)
        return;  // another file was asked for meanwhile
    // On failure nothing is left to undo: CarregarGravado already emptied the player, so only the
    // notice changes.
    FGravando = false;
    if (!Erro.isEmpty()) {
        DefinirAviso(Erro);
        return;
    }
    DefinirAviso({});
    Carregar(Arquivo);
    if (ComTocar)
        Tocar();
}

// Waiting is not enough, since the worker only queues its result. Delivering this object's queued
// calls here means GravacaoTerminou has run by the time this returns. Other calls queued for the
// object, such as a waiting seek, run too.
void TKvPlayer::AguardarGravacao()
{
    FGravacao->waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TKvPlayer::DefinirAviso(const QString& Texto)
{
    if (FAviso == Texto)
        return;
    // Stored before the signal, so a slot that reads Aviso() gets the new text.
    FAviso = Texto;
    emit AvisoMudou(Texto);
}

void TKvPlayer::Carregar(const QString& Arquivo)
{
    Liberar();
    // Set before setSource, because ErroOcorreu ignores reports while there is no file name, and
    // an error could be reported during that call.
    FArquivo = Arquivo;
    FFalhou = false;
    FPosicaoPendente = -1;
    Player()->setSource(QUrl::fromLocalFile(QFileInfo(Arquivo).absoluteFilePath()));
    // If the file has already failed by now, the timeout does no harm: ErroOcorreu drops a second
    // report for the same file.
    FCarregamento->start();
}

void TKvPlayer::Liberar()
{
    // Makes the result of a write still running out of date, so GravacaoTerminou drops it.
    ++FPedido;
    FGravando = false;
    DefinirAviso({});
    FCarregamento->stop();
    DefinirTocando(false);
    FPosicaoPendente = -1;
    // Tests FPlayer directly instead of calling Player(), so releasing nothing does not start the
    // media back-end.
    if (FPlayer && !FPlayer->source().isEmpty()) {
        FPlayer->stop();
        FPlayer->setSource(QUrl());
    }
    FArquivo.clear();
    FFalhou = false;
}

bool TKvPlayer::TemMidia() const
{
    // True while the file is still loading, which lets Tocar be called right after Carregar. The
    // status is read as well because it can be invalid before ErroOcorreu has set FFalhou.
    return !FArquivo.isEmpty() && !FFalhou && FPlayer && FPlayer->mediaStatus() != QMediaPlayer::InvalidMedia;
}

bool TKvPlayer::Carregado() const
{
    if (!FPlayer)
        return false;
    switch (FPlayer->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    // A clip at its end is still loaded, so the user can seek back from there.
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

void TKvPlayer::Tocar()
{
    if (!TemMidia())
        return;
    // A clip that ended starts again from the beginning.
    if (FPlayer->mediaStatus() == QMediaPlayer::EndOfMedia)
        FPlayer->setPosition(0);
    // Set before play(), so that an error reported during the call can clear it again; set
    // afterwards, it would stay true for a failed clip.
    DefinirTocando(true);
    FPlayer->play();
}

void TKvPlayer::Parar()
{
    DefinirTocando(false);
    // Pauses instead of stopping, which keeps the position: the next Tocar goes on from here.
    if (FPlayer && !FPlayer->source().isEmpty())
        FPlayer->pause();
}

void TKvPlayer::Alternar()
{
    if (FTocando)
        Parar();
    else
        Tocar();
}

qint64 TKvPlayer::Posicao() const
{
    // A seek still waiting is reported as the position, so a track bar shows the place asked for
    // and does not jump back to 0 during loading.
    if (FPosicaoPendente >= 0)
        return FPosicaoPendente;
    return FPlayer ? FPlayer->position() : 0;
}

qint64 TKvPlayer::Duracao() const { return FPlayer ? FPlayer->duration() : 0; }

void TKvPlayer::Posicionar(qint64 Posicao)
{
    if (FArquivo.isEmpty())
        return;
    // Has to come before the value is stored, since a negative FPosicaoPendente means that no seek
    // is waiting.
    if (Posicao < 0)
        Posicao = 0;
    if (!Carregado()) {
        FPosicaoPendente = Posicao;
        return;
    }
    // The upper limit needs the duration, so a waiting seek gets it only when StatusMudou calls
    // this method again. A request for 90000 on a 60000 ms clip is held as 90000 and then applied
    // as 60000.
    if (Duracao() > 0 && Posicao > Duracao())
        Posicao = Duracao();
    FPlayer->setPosition(Posicao);
}

void TKvPlayer::Voltar()
{
    // Posicionar keeps the result in range. With a duration of 45678 the step is 4567: from 3000
    // the target is -1567, which becomes 0, and Avancar from 43000 aims at 47567, which becomes
    // 45678.
    if (Carregado())
        Posicionar(Posicao() - Duracao() / 10);
}

void TKvPlayer::Avancar()
{
    if (Carregado())
        Posicionar(Posicao() + Duracao() / 10);
}

void TKvPlayer::MostrarNaTrilha(QSlider* Trilha)
{
    if (!TemMidia())
        return;
    {
        // Without the blocker, moving the bar from code would look to its listeners like the user
        // dragging it.
        const QSignalBlocker b(Trilha);
        // The maximum goes first because a slider cuts its value to its current range. The slider
        // holds an int, so times are capped at INT_MAX milliseconds, about 24 days.
        Trilha->setMaximum(int(qMin<qint64>(Duracao(), INT_MAX)));
        Trilha->setValue(int(qMin<qint64>(Posicao(), INT_MAX)));
    }
    // The end normally comes from the player itself.
    if (FTocando && Duracao() > 0 && Posicao() >= Duracao() &&
        FPlayer->playbackState() != QMediaPlayer::PlayingState)
        Parar();
}

void TKvPlayer::TocarDoInicio(const QString& Arquivo, QSlider* Trilha)
{
    Carregar(Arquivo);
    {
        const QSignalBlocker b(Trilha);
        Trilha->setValue(0);
    }
    Tocar();
}

// "clip.MP4" gives ".mp4" and "a.tar.gz" gives ".gz". "clip" and ".avi" give an empty string,
// since no dot is found or it is at index 0. "clip." and "clip.mpeg4" give nothing, their suffixes
// being 0 and 5 characters long.
std::optional<QString> TKvPlayer::ExtensaoVideo(const QString& Arquivo)
{
    static const QRegularExpression valida(u"^[A-Za-z0-9]{1,4}$"_s);
    const QString nome = QFileInfo(Arquivo).fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto <= 0)
        return QString();  // no extension (a leading dot names a hidden file)
    const QString sufixo = nome.mid(ponto + 1);
    if (!valida.match(sufixo).hasMatch())
        return std::nullopt;
    return u"."_s + sufixo.toLower();
}

std::optional<TKvPlayer::TVideoEscolhido> TKvPlayer::EscolherVideo(QWidget* Janela)
{
    TVideoEscolhido v;
    v.Arquivo =
        Arquivos::Abrir(u"Arquivos de video (*.avi,*.mp4)|*.avi;*.mp4"_s, Janela, {}, TTipoArquivo::Videos);
    if (v.Arquivo.isEmpty())
        return std::nullopt;
    const QString nome = QFileInfo(v.Arquivo).fileName();
    const std::optional<QString> extensao = ExtensaoVideo(v.Arquivo);
    if (!extensao) {
        Mensagens::Informacao(u"A extensão do arquivo \"%1\" não é aceita: use um vídeo com uma extensão de "
                              "até 4 letras ou números, como .avi ou .mp4."_s.arg(nome),
                              Janela);
        return std::nullopt;
    }
    // May be empty, in which case CaminhoArquivoVideo later names the file ".avi".
    v.Extensao = *extensao;
    const QString limite = u"%1 MB"_s.arg(MaxBytesVideo / (1024 * 1024));
    auto grandeDemais = [&] {
        Mensagens::Informacao(
            u"O arquivo \"%1\" é grande demais para ser guardado (o limite é de %2)."_s.arg(nome, limite),
            Janela);
    };
    QFile f(v.Arquivo);
    // Refuses an oversized file before any of it is read; the test after reading catches one whose
    // reported size was smaller than what it delivered.
    if (QFileInfo(v.Arquivo).size() > MaxBytesVideo) {
        grandeDemais();
        return std::nullopt;
    }
    // At most one byte past the limit: a file that grows, or a device, is not read without end.
    if (f.open(QIODevice::ReadOnly))
        v.Bytes = f.read(MaxBytesVideo + 1);
    if (!f.isOpen() || f.error() != QFileDevice::NoError)
        throw std::runtime_error(u"Não foi possível ler o vídeo \"%1\": %2"_s
                                     .arg(QDir::toNativeSeparators(v.Arquivo), f.errorString())
                                     .toStdString());
    if (v.Bytes.size() > MaxBytesVideo) {
        grandeDemais();
        return std::nullopt;
    }
    if (v.Bytes.isEmpty()) {
        Mensagens::Informacao(u"O arquivo \"%1\" está vazio."_s.arg(nome), Janela);
        return std::nullopt;
    }
    return v;
}

void TKvPlayer::DefinirTocando(bool Valor)
{
    if (FTocando == Valor)
        return;
    FTocando = Valor;
    emit TocandoMudou(Valor);
}

void TKvPlayer::StatusMudou(int Status)
{
    switch (static_cast<QMediaPlayer::MediaStatus>(Status)) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        FCarregamento->stop();
        // The back-end finishes its own state change after announcing the status: the waiting move
        // goes after it, or it would be undone.
        if (FPosicaoPendente >= 0)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Tested again because things may have changed before this call runs: Liberar
                    // may have dropped the seek, or an earlier queued call may have applied it
                    // when both statuses arrived.
                    if (FPosicaoPendente >= 0 && Carregado()) {
                        const qint64 p = FPosicaoPendente;
                        // Cleared before the move, so Posicao() goes back to the player's own
                        // value.
                        FPosicaoPendente = -1;
                        Posicionar(p);
                    }
                },
                Qt::QueuedConnection);
        break;
    case QMediaPlayer::EndOfMedia:
        // An end reached after Parar is not announced. The flag is cleared before Terminou is
        // emitted, so a slot that starts another clip does not have its playing state undone.
        if (FTocando) {
            DefinirTocando(false);
            emit Terminou();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        // Some back-ends report a file they can't read only through the status.
        ErroOcorreu(static_cast<int>(QMediaPlayer::FormatError), {});
        break;
    default:
        break;
    }
}

void TKvPlayer::ErroOcorreu(int Erro, const QString& Texto)
{
    // One bad file can be reported by the error signal, the invalid status and the load timer;
    // FFalhou lets the first through and drops the rest until Carregar or Liberar resets it.
    if (Erro == QMediaPlayer::NoError || FArquivo.isEmpty() || FFalhou)
        return;
    // Set before the message is shown, so a further report arriving meanwhile opens no second box.
    FFalhou = true;
    FCarregamento->stop();
    FPosicaoPendente = -1;
    DefinirTocando(false);
    QString mensagem = u"Não foi possível reproduzir o vídeo \"%1\"."_s.arg(QFileInfo(FArquivo).fileName());
    if (!Texto.isEmpty())
        mensagem += u"\n\n"_s + Texto;
    Mensagens::Erro(mensagem, FJanela);
    emit Falhou(mensagem);
}

QLabel* NovoAvisoVideo(QWidget* Pai, const QString& Nome)
{
    auto* l = new QLabel(Pai);
    l->setObjectName(Nome);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMargin(24);
    // A plain child label does not paint its own background, so without this the white set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    l->setPalette(p);
    l->hide();
    return l;
}

QString CaminhoArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                            const QString& Extensao)
{
    // "MP4" and ".mp4" both end as ".mp4". An empty text, one with a slash or one of more than 5
    // characters does not match and becomes ".avi", so the extension adds no folder to the path.
    static const QRegularExpression valida(u"^\\.?[A-Za-z0-9]{1,5}$"_s);
    QString ext = valida.match(Extensao).hasMatch() ? Extensao.toLower() : u".avi"_s;
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    return QDir(Pasta).filePath(u"videos/%1_%2%3"_s.arg(Prefixo).arg(Codigo).arg(ext));
}

namespace {
// True when the regular file at Caminho holds exactly Bytes (read in pieces, never whole).
bool MesmoConteudo(const QString& Caminho, const QByteArray& Bytes)
{
    QFile f(Caminho);
    // The size settles most differences without reading anything.
    if (f.size() != Bytes.size() || !f.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Pedaco = 1024 * 1024;
    QByteArray parte;
    // The last piece is shorter: 2.5 MB is compared as 1, 1 and 0.5 MB. A short read counts as
    // different, so a file that can't be read through is written anew.
    for (qint64 pos = 0; pos < Bytes.size(); pos += Pedaco) {
        parte = f.read(qMin(Pedaco, Bytes.size() - pos));
        if (parte.size() != qMin(Pedaco, Bytes.size() - pos) ||
            memcmp(parte.constData(), Bytes.constData() + pos, size_t(parte.size())) != 0)
            return false;
    }
    // One more byte would mean the file grew after its size was taken. For empty Bytes the loop is
    // skipped and this alone decides.
    return f.read(1).isEmpty();
}

[[noreturn]] void FalhaGravacao(const QString& Caminho, const QString& Motivo)
{
    throw std::runtime_error(
        u"Não foi possível gravar o vídeo em \"%1\": %2"_s.arg(QDir::toNativeSeparators(Caminho), Motivo)
            .toStdString());
}
}  // namespace

QString GravarArquivoVideo(const QString& Pasta, const QString& Prefixo, qint64 Codigo,
                           const QByteArray& Bytes, const QString& Extensao)
{
    namespace fs = std::filesystem;
    const QString caminho = CaminhoArquivoVideo(Pasta, Prefixo, Codigo, Extensao);
    const QString pasta = QFileInfo(caminho).absolutePath();
    // mkpath also succeeds for a folder that already exists.
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir())
        throw std::runtime_error(
            u"Não foi possível criar a pasta de vídeos \"%1\"."_s.arg(QDir::toNativeSeparators(pasta))
                .toStdString());
    // Built from UTF-16 because a narrow string would go through the local code page on Windows
    // and could lose accented letters.
    const fs::path alvo = fs::path(QDir::toNativeSeparators(caminho).toStdU16String());
    std::error_code erro;
    // Looks at the name itself without following a link, so a link to a regular file is not taken
    // for one. A missing file matches neither branch below and goes straight to the write.
    const fs::file_status estado = fs::symlink_status(alvo, erro);
    if (fs::is_regular_file(estado)) {
        // The same video already there is not written again.
        if (MesmoConteudo(caminho, Bytes))
            return caminho;
    } else if (fs::exists(estado)) {
        // A link, a folder or anything else at the name goes first: the file is replaced, never
        // written through (a link's target may be anywhere).
        fs::remove_all(alvo, erro);
        if (erro)
            FalhaGravacao(caminho, QString::fromStdString(erro.message()));
    }
    // A new file beside the final one (created exclusively, so no link can be planted at its
    // name), renamed over the name: the old file is replaced whole or not at all.
    QString nomeTemporario;
    {
        // It must be in the same folder, as a rename can't replace a file across file systems.
        // Until auto-remove is turned off, each failure below throws and the object deletes its
        // own file on the way out.
        QTemporaryFile temporario(QDir(pasta).filePath(u".%1.XXXXXX"_s.arg(QFileInfo(caminho).fileName())));
        if (!temporario.open())
            FalhaGravacao(caminho, temporario.errorString());
        nomeTemporario = temporario.fileName();
        // The flush brings out errors, such as a full disk, that buffered writing could otherwise
        // hide until later.
        if (temporario.write(Bytes) != Bytes.size() || !temporario.flush())
            FalhaGravacao(caminho, temporario.errorString());
        temporario.close();
        if (temporario.error() != QFileDevice::NoError)
            FalhaGravacao(caminho, temporario.errorString());
        // Comes last, once the content is known to be written. From here on the file outlives the
        // object, so a failed rename has to delete it by hand.
        temporario.setAutoRemove(false);
    }
    // The block above let go of the file's handle, which QTemporaryFile keeps open past close():
    // Windows renames no open file.
    fs::rename(fs::path(QDir::toNativeSeparators(nomeTemporario).toStdU16String()), alvo, erro);
    if (erro) {
        QFile::remove(nomeTemporario);
        FalhaGravacao(caminho, QString::fromStdString(erro.message()));
    }
    return caminho;
}
