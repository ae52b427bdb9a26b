#pragma once
// Message boxes, file dialogs and the clipboard, each behind one small service so that tests
// can answer them without a modal loop. User-interface thread only.
//
// Test mode (ServicosDeTeste, or each service's AtivarTeste): nothing modal is shown; every
// message is recorded with its exact text, questions take the next queued answer (No when the
// queue is empty), dialogs return the next queued path ("" = cancelled), and the clipboard is a
// private in-memory slot.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

class Mensagens {
public:
    enum class Tipo { Informacao, Aviso, Erro, Pergunta, AvisoSim };
    struct Mostrada {
        Tipo tipo;
        QString texto;
    };

    static void Informacao(const QString& Texto, QWidget* Pai = nullptr);  // OK
    static void Aviso(const QString& Texto, QWidget* Pai = nullptr);       // OK
    static void Erro(const QString& Texto, QWidget* Pai = nullptr);        // OK
    static bool Pergunta(const QString& Texto, QWidget* Pai = nullptr);    // Yes/No; true = Yes
    static void AvisoSim(const QString& Texto, QWidget* Pai = nullptr);    // warning with one Yes button

    static void AtivarTeste();
    static void DesativarTeste();
    static void ResponderProxima(bool Sim);
    static const QList<Mostrada>& Mostradas();
    static QString UltimaMensagem();  // "" when none
    static void LimparMostradas();
};

// The kinds of file a dialog is opened for: each starts in the folder last used for its kind.
enum class TTipoArquivo { Nenhum, Fotos, Detalhes, Quadros360, Videos, Marketing, PastaFotos, Cobertura };

class Arquivos {
public:
    // Filtro in the program's notation: "Descrição|*.a;*.b|Outra|*.c". Returns "" on cancel.
    // The dialog starts in the folder last used for Tipo, and a chosen file makes its folder that.
    static QString Abrir(const QString& Filtro, QWidget* Pai = nullptr, const QString& Titulo = {},
                         TTipoArquivo Tipo = TTipoArquivo::Nenhum);
    // Several files at once (a frame sequence); empty on cancel. In test mode the queued path may
    // hold several, one per line.
    static QStringList AbrirVarios(const QString& Filtro, QWidget* Pai = nullptr, const QString& Titulo = {},
                                   TTipoArquivo Tipo = TTipoArquivo::Nenhum);
    // ExtensaoPadrao (without the dot) is appended when the chosen name has none. NomeSugerido
    // (a file name without folder) is proposed in the dialog, in the folder last used for Tipo.
    static QString Salvar(const QString& Filtro, const QString& ExtensaoPadrao, QWidget* Pai = nullptr,
                          const QString& Titulo = {}, TTipoArquivo Tipo = TTipoArquivo::Nenhum,
                          const QString& NomeSugerido = {});
    // A folder chosen by the user; "" on cancel.
    static QString Pasta(QWidget* Pai = nullptr, const QString& Titulo = {},
                         TTipoArquivo Tipo = TTipoArquivo::Nenhum);

    // The folder last used for a kind of file by this user of the computer ("" when none or gone).
    // Kept in the user's own settings (pastas.ini under the user's configuration folder), never
    // in a database: it belongs to the person at the computer, not to the catalog.
    static QString UltimaPasta(TTipoArquivo Tipo);
    static void setUltimaPasta(TTipoArquivo Tipo, const QString& Pasta);

    static void AtivarTeste();
    static void DesativarTeste();
    static void EscolherProximo(const QString& Caminho);  // "" = the user cancels
    static QString UltimoFiltro();                        // filter of the last dialog shown
    // What the last save dialog proposed: the folder it starts in and the name in it (the name
    // alone when it starts in no remembered folder).
    static QString UltimaSugestao();
    // "A (x)|*.a;*.b" -> {"A (x) (*.a *.b)"}: Qt's name filters, the caption kept as written.
    static QStringList FiltrosQt(const QString& Filtro);
    // The dialog Abrir and Salvar show (owned by the caller): each entry of the list shows its
    // caption exactly as written and lists the files of its patterns.
    static QFileDialog* CriarDialogo(const QString& Filtro, bool Salvar, QWidget* Pai = nullptr,
                                     const QString& Titulo = {}, TTipoArquivo Tipo = TTipoArquivo::Nenhum);
    // The folder dialog Pasta shows (owned by the caller).
    static QFileDialog* CriarDialogoPasta(QWidget* Pai = nullptr, const QString& Titulo = {},
                                          TTipoArquivo Tipo = TTipoArquivo::Nenhum);
};

// Loads Qt's own Portuguese (Brazil) texts (file dialogs, standard buttons, context menus of the
// edits) from Qt's translations folder, once per process. False when the file is missing.
bool CarregarTraducoesQt();

class AreaTransferencia {
public:
    static bool TemImagem();
    static QImage Imagem();  // null when none
    static void CopiarImagem(const QImage& Imagem);

    static void AtivarTeste();
    static void DesativarTeste();
};

// Switches all three services to test mode for its lifetime (for a test fixture).
class ServicosDeTeste {
public:
    ServicosDeTeste();
    ~ServicosDeTeste();
    ServicosDeTeste(const ServicosDeTeste&) = delete;
    ServicosDeTeste& operator=(const ServicosDeTeste&) = delete;
};
