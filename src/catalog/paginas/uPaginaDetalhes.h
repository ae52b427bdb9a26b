#pragma once
// TPaginaDetalhes: the details page: detail images, videos and 360-degree sequences of the selected
// reference and variant, their callouts and the layout presets. The page owns its controls, state and
// handlers; it reads the shared selection (reference, variant) from the frame and follows the frame's
// selection signals.
// Files: uPaginaDetalhes.cpp (controls, presets, variant picker), uPaginaDetalhesLista.cpp (the list:
// loading, selecting, adding, describing, visibility, removing, picture intake) and
// uPaginaDetalhesVideo.cpp (video loading and playback), uPaginaDetalhesGiro.cpp (a 360 detail
// from a turntable's files).
// The callouts and the 360 strip: uPaginaDetalhesInformativos.cpp, over TPainelInformativos
// (layDetalheInformativo) and TPlayer360 (layPlayer360 and src360).
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "uBanco.h"

#include "uDetalheInfo.h"

class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QTimer;
class QGridLayout;
class QVideoWidget;
class TItemGaleria;
class TKvButton;
class TKvControle;
class TFrame360;
class TKvImage;
class TKvInformativo;
class TKvLayoutManager;
class TKvPlayer;
class TPainelInformativos;
class TPlayer360;
class TAcoes;
class TSelecao;
class TdmGlobal;

class TPaginaDetalhes : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaDetalhes(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, QWidget* parent = nullptr);
    ~TPaginaDetalhes() override;

    // Rebuilds the detail list of the selected variant and selects the one at Index.
    void CarregarDetalhes(int Index);
    // Reads the list again (someone else changed it) and selects the same detail when it is still
    // there, else the one at its place.
    void RecarregarDetalhes();
    // Selects a tile and shows its media (the OnClick of every detail tile). Foco: the person chose
    // it (a click, a detail just added), and the cursor goes to its "Descrição"; a selection the
    // page makes (a load, a removal) leaves the focus where it is.
    void SelecionarDetalhe(TItemGaleria* Tile, bool Foco = false);
    TItemGaleria* SelectedDetail() const { return FSelectedDetail; }
    // Selects the detail with this code (COD_DT) when the list has it, and then its callout
    // Informativo (COD_IF, 0: none) when it has that (what a restore brought back).
    bool MostrarDetalhe(int Codigo, int Informativo = 0);
    void SetSelectedDetail(TItemGaleria* Value);
    // Inserts an image or 360 detail under the selected variant, adds and selects its tile; returns its
    // code, -1 without a selected variant.
    int InserirDetalhe(TDetalheTipo Tipo);
    // The editing controls are enabled when details exist; with none the picture shows "detalhe".
    void AtualizarEstadoDetalhes();
    const QList<TItemGaleria*>& Detalhes() const { return FDetalhes; }
    TDetalheInfo* Info(const TItemGaleria* Tile) const;

    void btDetalheAdicionarClick();
    QPoint PosicaoPopupDetalhes() const;  // where popupDetalhes opens (screen)
    void acDetalheImagemExecute();
    void acDetalheVideoExecute();
    void acDetalhe360Execute();
    void btDetalheExcluirClick();
    void edtDetalheDescricaoChange(const QString& Texto);
    void cbDetalheExibirChange(int Indice);
    // Double click on imgDetalhe (and the picture menu's "Abrir"): a picture from a file.
    void imgDetalheDblClick();
    // Stores Picture (any size: other sizes go through the image editor) into the selected detail.
    void ImportarImagemDetalhe(QImage Picture, const QString& Arquivo = QString());
    // The viewer's picture menu (popupImagemDetalhe): "Abrir" is the double click; "Salvar" and
    // "Copiar" take the picture shown (the detail's or the 360 frame's); "Colar" stores the
    // clipboard's picture as a double click would store a file.
    void popupImagemDetalhePopup();
    void mnuDetalheSalvarClick();
    void mnuDetalheCopiarClick();
    void mnuDetalheColarClick();

    // A 360 detail from a turntable's files (TfrmGiro360): a new one ("Imagem 360º de
    // arquivos..."), or the selected 360 detail's frames replaced (the viewer's menu, or files and
    // folders dropped on the viewer). Giro360DeArquivos opens the dialog on Caminhos (Detalhe 0:
    // a new detail under the selected variant) and answers the detail stored (0: none).
    void acDetalhe360ArquivosExecute();
    void mnuDetalhe360ArquivosClick();
    int Giro360DeArquivos(const QStringList& Caminhos, int Detalhe);

    // The video player.
    void btVideoLoadClick();
    void btVideoStopClick();  // btVideoPlay
    void btVideoVoltarClick();
    void KvButton5Click();  // forward
    void DetalheTrackChange(int Valor);
    void TrackUpdateTimer();

    // The variant picker.
    void popupPadronizacaoClick();
    void PadronizacaoPopupClick(TItemGaleria* Entrada);

    // The 360 strip (TPlayer360 does the work).
    void CriarFrames360();
    // Loads the frames of the selected detail into the strip and selects the first.
    void CarregarFrames360();
    void SelecionarFrame360(TFrame360* Frame);
    void SelecionarFrame360Indice(double Value);
    void timer360Timer();
    // Stops the 360-degree rotation (another detail, variant or reference; page hidden, window closing).
    void PararAnimacao360();
    // Stops whatever plays on the page: the rotation and the detail's video (page left).
    void PararReproducao();
    TFrame360* SelectedFrame() const;

    // The callouts of the image detail shown (TPainelInformativos does the work).
    double FatorZoomDetalhe();
    TKvInformativo* CriarInformativo(int Codigo, int Alinhamento, const QString& Titulo, const QString& Texto,
                                     double Tamanho, double X, double Y, double LarguraCaixa,
                                     double AlturaCaixa, quint32 CorMarcador, quint32 CorCaixa,
                                     quint32 CorFonte, int FontSize);
    void LimparInformativos();
    // Creates the stored callouts of the selected image detail.
    void CarregarInformativos();
    // Stores a callout after it was moved or configured.
    void AtualizarDetalheInfo(QObject* Info);
    void imgDetalheChange();

    // The frame's selection changed (connected to TfrmGaleria's signals; null: nothing selected).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    // The left panel's arrangement for the selected detail's kind: the 360 player for a 360 detail,
    // the player for a video, the picture's panel otherwise (and with none selected).
    void CarregarLayoutDetalhe();
    // Runs a write of the selected detail's row: Gravar gets the version the window read (null:
    // write over whatever is there) and answers the new one. When someone else removed or changed
    // the detail, or holds it, the user is told (and asked, for a change) and the page shows what
    // is stored. False when nothing was written.
    bool GravarNoDetalhe(const std::function<QString(const QString& Versao)>& Gravar);

    // Components (object names as the form names them).
    QWidget* layDetalhes = nullptr;  // right: the list
    QLabel* lblDetalhes = nullptr;
    TKvButton *btDetalheAdicionar = nullptr, *btDetalheExcluir = nullptr;
    QScrollArea* srcDetalhe = nullptr;
    QWidget* layDetalheLista = nullptr;    // content of srcDetalhe
    QWidget* layoutDetalheInfo = nullptr;  // left: picker, editing panel, callouts, player
    TKvControle* rectDetalhe = nullptr;
    TKvImage* imgDetalhePad = nullptr;
    QLabel* lblDetalhePad = nullptr;
    TKvImage* imgSetaBaixo = nullptr;
    TKvControle* layDetalheInfo = nullptr;
    QLabel* lblDetalheTipo = nullptr;
    QLineEdit* edtDetalheDescricao = nullptr;
    QComboBox* cbDetalheExibir = nullptr;
    TKvControle* layPlayer360 = nullptr;
    TKvControle* layDetalheInformativo = nullptr;
    TKvControle* layPlayer = nullptr;
    TKvButton *btVideoLoad = nullptr, *btVideoPlay = nullptr, *btVideoVoltar = nullptr, *KvButton5 = nullptr;
    QSlider* DetalheTrack = nullptr;
    QWidget* layResource = nullptr;      // middle: the media
    QVideoWidget* movControl = nullptr;  // made for the first video (VideoDetalhe)
    QLabel* lblVideoAviso = nullptr;     // in movControl's place while the video loads or can't be written
    TKvImage* imgDetalhe = nullptr;
    QScrollArea* src360 = nullptr;
    QWidget* lay360 = nullptr;  // content of src360
    TKvPlayer* MovPlayer = nullptr;
    QTimer* TrackUpdate = nullptr;
    TKvLayoutManager* LayoutManager = nullptr;
    TPainelInformativos* PainelInformativos = nullptr;  // content of layDetalheInformativo
    TPlayer360* Player360 = nullptr;                    // content of layPlayer360; tiles in src360
    QMenu* popupImagemDetalhe = nullptr;
    QAction *mnuDetalheAbrir = nullptr, *mnuDetalheSalvar = nullptr, *mnuDetalheCopiar = nullptr,
            *mnuDetalheColar = nullptr, *mnuDetalhe360Arquivos = nullptr;

    QGridLayout* FGradeMidia = nullptr;  // imgDetalhe and movControl, one over the other
    // Makes movControl for the first video.
    QVideoWidget* VideoDetalhe();
    void CriarComponentes();
    void CriarPainelEsquerdo();
    void CriarPlayer();
    void CriarPresets();
    void CriarInformativos360();
    void CriarGiro360();
    TItemGaleria* NovoTile(int Codigo, const QString& Titulo, TDetalheInfo* Info);
    void PreencherExibir(TDetalheTipo Tipo, const QString& Exibir);
    // Writes a stored video to the videos folder (off this thread) and plays it.
    void MostrarVideo(int Codigo, const QByteArray& Video, const QString& Extensao);
    // The player's notice in movControl's place (empty: the video again).
    void MostrarAvisoVideo(const QString& Texto);
    void AtualizarBotaoPlay(bool Tocando);
    bool PaginaAtiva() const;

    TSelecao* FSelecao;
    TAcoes* FAcoes;
    TdmGlobal* FGlobal;
    QList<TItemGaleria*> FDetalhes;
    TItemGaleria* FSelectedDetail = nullptr;
    QPointer<QWidget> FPopupPadronizacao;
    QString FArquivoAbrir;
};
