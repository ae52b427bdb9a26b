// The video player of the details page: its panel (layPlayer), loading a video into the selected
// detail, writing a stored video to the "videos" folder to play it, and the playback controls.
#include "uCatalogoDetalhes.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uKvControle.h"
#include "uKvPlayer.h"
#include "uPaginaDetalhes.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QDir>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVideoWidget>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

// Builds the player panel and routes its controls to one TKvPlayer. A video reaches that player in
// two ways: MostrarVideo writes stored bytes to a file and plays the file, while btVideoLoadClick
// stores a file the user chose on the selected detail and then plays it. Both call VideoDetalhe
// before they hand a file to the player. CriarPlayer has to run first, since the other methods use
// the widgets it creates.
void TPaginaDetalhes::CriarPlayer()
{
    // The #layPlayer selector keeps the border off the slider and buttons inside, and matches only
    // while the panel carries that object name.
    layPlayer->setStyleSheet(u"#layPlayer { background: white; border: 1px solid #D0D0D0; }"_s);
    layPlayer->setAttribute(Qt::WA_StyledBackground);
    DetalheTrack = new QSlider(Qt::Horizontal, layPlayer);
    DetalheTrack->setObjectName(u"DetalheTrack"_s);
    DetalheTrack->setGeometry(6, 8, 149, 22);
    // With an empty range the slider stays at 0 until a clip gives it a length.
    DetalheTrack->setRange(0, 0);
    // botao is a reference to the member pointer, so the loop's assignment fills btVideoLoad and
    // the others directly.
    const struct {
        TKvButton*& botao;
        QString nome, imagem;
    } botoes[] = {{btVideoLoad, u"btVideoLoad"_s, u"subir"_s},
                  {btVideoVoltar, u"btVideoVoltar"_s, u"voltar"_s},
                  {btVideoPlay, u"btVideoPlay"_s, u"play"_s},
                  {KvButton5, u"KvButton5"_s, u"avancar"_s}};
    int x = 6;
    for (const auto& b : botoes) {
        b.botao = new TKvButton(layPlayer);
        b.botao->setObjectName(b.nome);
        b.botao->setImage(b.imagem);
        b.botao->setImageAlign(TKvImageAlign::Center);
        b.botao->setImageSize(28);
        // Buttons 36 wide in steps of 38 leave gaps of 2: x is 6, 44, 82 and 120.
        b.botao->setGeometry(x, 40, 36, 36);
        x += 38;
    }
    btVideoLoad->setToolTip(u"Carregar vídeo"_s);
    btVideoVoltar->setToolTip(u"Voltar"_s);
    btVideoPlay->setToolTip(u"Reproduzir / parar"_s);
    KvButton5->setToolTip(u"Avançar"_s);

    MovPlayer = new TKvPlayer(this);
    MovPlayer->setObjectName(u"MovPlayer"_s);
    MovPlayer->setJanela(this);
    TrackUpdate = new QTimer(this);
    TrackUpdate->setObjectName(u"TrackUpdate"_s);
    TrackUpdate->setInterval(500);

    connect(btVideoLoad, &TKvButton::OnClick, this, [this](QObject*) { btVideoLoadClick(); });
    connect(btVideoPlay, &TKvButton::OnClick, this, [this](QObject*) { btVideoStopClick(); });
    connect(btVideoVoltar, &TKvButton::OnClick, this, [this](QObject*) { btVideoVoltarClick(); });
    connect(KvButton5, &TKvButton::OnClick, this, [this](QObject*) { KvButton5Click(); });
    // valueChanged also fires when code moves the slider, so such a move reaches Posicionar too
    // unless signals are blocked.
    connect(DetalheTrack, &QSlider::valueChanged, this, [this](int v) { DetalheTrackChange(v); });
    connect(TrackUpdate, &QTimer::timeout, this, [this] { TrackUpdateTimer(); });
    // The button shows what the player does: the end of the clip and an error put "play" back.
    connect(MovPlayer, &TKvPlayer::TocandoMudou, this, [this](bool t) { AtualizarBotaoPlay(t); });
}

void TPaginaDetalhes::AtualizarBotaoPlay(bool Tocando)
{
    btVideoPlay->setImage(Tocando ? u"stop"_s : u"play"_s);
}

// If writing the file throws, neither Carregar nor Tocar runs.
void TPaginaDetalhes::MostrarVideo(int Codigo, const QByteArray& Video, const QString& Extensao)
{
    VideoDetalhe();  // where the frames go
    // Nothing may hold the file while it is replaced.
    MovPlayer->Liberar();
    const QString arquivo = GravarArquivoVideo(FGlobal->AppDir(), u"detalhe"_s, Codigo, Video, Extensao);
    MovPlayer->Carregar(arquivo);
    MovPlayer->Tocar();
}

void TPaginaDetalhes::btVideoLoadClick()
{
    TItemGaleria* tile = FSelectedDetail;
    TDetalheInfo* info = Info(tile);
    // tile is dereferenced further down only because a non-null info proves that a detail is
    // selected.
    if (!info || info->Tipo != TDetalheTipo::tpVideo)
        return;
    const auto video = TKvPlayer::EscolherVideo(this);
    if (!video)
        return;
    const int codigo = tile->KeyValue().toInt();
    // The video is stored before it is played; when the write reports failure, the player is left
    // as it was.
    if (!GravarNoDetalhe([&](const QString&) {
            return Catalogo::GravarVideoDetalhe(*FGlobal, codigo, video->Bytes, video->Extensao);
        }))
        return;
    VideoDetalhe();
    // Plays the user's own file, so the stored copy need not be written out first.
    MovPlayer->TocarDoInicio(video->Arquivo, DetalheTrack);
}

void TPaginaDetalhes::btVideoStopClick() { MovPlayer->Alternar(); }

void TPaginaDetalhes::btVideoVoltarClick() { MovPlayer->Voltar(); }

void TPaginaDetalhes::KvButton5Click() { MovPlayer->Avancar(); }

void TPaginaDetalhes::DetalheTrackChange(int Valor) { MovPlayer->Posicionar(Valor); }

void TPaginaDetalhes::TrackUpdateTimer() { MovPlayer->MostrarNaTrilha(DetalheTrack); }
