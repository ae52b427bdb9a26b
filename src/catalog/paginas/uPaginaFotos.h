#pragma once
// TPaginaFotos: the photos page: the selected reference's code and description memo, its variant
// column (srcPadron), the selected variant's photo (imagemProduto) with the picture menu
// (popupImagem) and the variant menu (popupPadron: remove photo, hide or publish, import new
// variants, copy the photo to variants without one, delete blocked variants). It follows the
// frame's reference selection and tells the frame which variant is selected.
// Files: uPaginaFotos.cpp (controls, variant column, menus) and uPaginaFotosImportar.cpp (photo
// intake, cache.jpg and the picture menu's handlers, the shoot-folder intake).
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class TItemGaleria;
class TKvImage;
class TAcoes;
class TSelecao;
class TdmExterno;
class TdmGlobal;

class TPaginaFotos : public QWidget {
    Q_OBJECT
public:
    TPaginaFotos(TSelecao* Selecao, TAcoes* Acoes, TdmGlobal* Global, TdmExterno* Externo,
                 QWidget* parent = nullptr);

    // The variant column of a reference (empty: none); the first variant is selected.
    void CarregarPadronizacao(const QString& Referencia);
    // Foto: the variant's photo when the caller has it (nothing is read then).
    void SelecionarPadronizacao(TItemGaleria* Item, std::optional<QImage> Foto = std::nullopt);
    // Reloads the selected reference's variants.
    void AtualizarPadronizacoes();
    // Writes a picture as JPEG to "cache.jpg" in the user's documents folder, as a new file each
    // time; returns its path. Throws with a Portuguese message when it cannot be written.
    static QString CompressBitmap(const QImage& Bitmap);
    // Writes JPEG bytes to "cache.jpg" the same way; returns its path.
    static QString GravarCache(const QByteArray& Jpeg);

    // Import from a file into Sender (imagemProduto; the menu's "Abrir" passes its control).
    void imagemProdutoDblClick(QObject* Sender);
    // The picture menu, opened on Alvo; "Colar" is enabled exactly when the clipboard holds a bitmap.
    void popupImagemPopup(QWidget* Alvo);
    void mnuImportarClick();
    void mnuSalvarImagemClick();
    void mnuCopiarClick();
    void mnuColarClick();
    // The variant menu, opened on Item (null: the empty part of the column).
    void popupPadronPopup(TItemGaleria* Item);
    void acRemoverImagemExecute();
    void acOcultarZivoveroExecute(QObject* Sender);  // acOcultarZivovero or acExibirZivovero
    void acCopiarImagemPadronizacaoExecute();
    void acImportarPadronizacoesExecute();
    void acExcluirPadronizacoesBloqueadasExecute();
    // "Importar pasta...": a folder chosen by the user goes through the review window.
    void acImportarPastaExecute();
    // The review window on a folder's files (also what a folder dropped on the page opens).
    void ImportarPastaDe(const QString& Pasta);
    // Copies one variant's photo to the variants of the same product that have none.
    void CopiarImagemPadron(const QString& Produto, const QString& Padron);
    void edtRefDescricaoEnter();
    void edtRefDescricaoExit();
    // A change typed by the user (showing a description or the prompt is not one).
    void edtRefDescricaoChangeTracking();

    // The frame selected a reference (connected to TfrmGaleria::ReferenciaSelecionada; null: none).
    void ReferenciaSelecionada(TItemGaleria* Referencia);

    const QList<TItemGaleria*>& PadronList() const { return FPadronList; }
    TItemGaleria* PopupItem() const { return FPopupItem; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Runs a write to a variant's row: when someone else removed the variant, or holds it, the user
    // is told and the reference is read again. False when nothing was written.
    bool GravarNaPadronizacao(const std::function<void()>& Gravar);
    // Components (object names as the form names them).
    QWidget* rectInfo = nullptr;
    QLabel* lblReferencia = nullptr;
    QWidget* Rectangle13 = nullptr;
    QPlainTextEdit* edtRefDescricao = nullptr;
    QScrollArea* srcPadron = nullptr;
    QWidget* layPadron = nullptr;  // content of srcPadron
    TKvImage* imagemProduto = nullptr;
    QMenu* popupPadron = nullptr;
    QMenu* popupImagem = nullptr;
    QAction *mnuImportar = nullptr, *mnuSalvarImagem = nullptr, *mnuCopiar = nullptr, *mnuColar = nullptr;

    void CriarComponentes();
    void FotoDaPastaGravada(const QString& Referencia, const QString& Padronizacao, bool Primeira,
                            const QByteArray& Thumb);
    void CriarMenus();
    void ImportarImagem(QObject* Target, QImage Picture);

    TSelecao* FSelecao;
    TAcoes* FAcoes;
    TdmGlobal* FGlobal;
    TdmExterno* FExterno;
    QList<TItemGaleria*> FPadronList;
    TItemGaleria* FPopupItem = nullptr;
    QPointer<QWidget> FPopupImagemAlvo;  // the control popupImagem was opened on
    QString FArquivoAbrir;               // the file most recently opened in this window
};
