// galvora-admin spin: a turntable's folder made into a 360 detail of a variant (named by its code
// or by its colour as the ERP describes it). One line per file
// in natural order ("name | quadro k", "name | não usado", "name | não é uma imagem: reason"),
// the frames out of step, the crop used and a summary. Exit codes: 0 stored (or simulated), 1
// nothing stored (bad arguments, databases that cannot be opened, unknown reference or variant,
// fewer than 25 pictures, a failed write), 3 stopped by SIGINT/SIGTERM (nothing stored).
#include "uCmdSpin.h"

#include "uBanco.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uGiro360.h"
#include "uImportarPasta.h"
#include "uSaida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {
// Returns the exit code for failure, so callers can print and leave in one statement.
int Erro(const QString& texto)
{
    Escrever(stderr, ImportarPasta::Visivel(texto));
    return 1;
}

// Database errors carry a headline and a detail, which are joined here; other exceptions give only
// what(). simplified() folds line breaks and runs of blanks into single spaces, so the result fits
// on one line.
QString ErroDe(const std::exception& e)
{
    if (const auto* banco = dynamic_cast<const TErroBanco*>(&e)) {
        QString t = banco->Titulo().simplified();
        if (!banco->Detalhe().isEmpty())
            t += u" Detalhes: "_s + banco->Detalhe().simplified();
        return t;
    }
    return QString::fromUtf8(e.what()).simplified();
}
}  // namespace

int ComandoSpin(const QStringList& args)
{
    const QString uso =
        u"Uso: galvora-admin spin DIR REF PADRONIZACAO PASTA [--description TEXTO] [--dry-run]"_s;
    QStringList posicionais;
    bool simular = false;
    QString descricao = Giro360::DescricaoPadrao;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--dry-run"_s) {
            simular = true;
        } else if (a == u"--description"_s) {
            if (i + 1 >= args.size())
                return Erro(uso);
            descricao = args[++i];
        } else if (a.startsWith(u"--"_s)) {
            return Erro(u"Opção desconhecida: %1"_s.arg(a));
        } else {
            posicionais << a;
        }
    }
    if (posicionais.size() != 4)
        return Erro(uso);
    const QString dir = posicionais[0], ref = posicionais[1], pasta = posicionais[3];
    QString variante = posicionais[2];
    // A description of blanks counts as empty, and it is refused before a database is opened.
    // Without --description the default from Giro360 is used.
    if (descricao.trimmed().isEmpty())
        return Erro(u"A descrição não pode ficar vazia."_s);
    if (!QFile::exists(QDir(dir).filePath(u"Parametros.ini"_s)))
        return Erro(u"Parametros.ini não encontrado em %1"_s.arg(QDir::toNativeSeparators(dir)));
    if (!QFileInfo(pasta).isDir())
        return Erro(u"A pasta \"%1\" não foi encontrada."_s.arg(QDir::toNativeSeparators(pasta)));

    TdmGlobal global(QDir(dir).absolutePath());
    try {
        global.sqlConn->Open();
    } catch (const std::exception& e) {
        // A stop requested while the database opens can surface as an exception, so the flag is
        // looked at before the error is reported as a failure.
        if (Firebird::ParadaPedida())
            return SaidaInterrompida;
        return Erro(u"Não foi possível abrir os bancos da instalação: "_s + ErroDe(e));
    }
    // The reference and its variant, as the catalog has them.
    try {
        const QList<Catalogo::TPadronizacaoFoto> variantes = Catalogo::PadronizacoesDoProduto(global, ref);
        // Both sides are trimmed, so blanks padding a stored code do not prevent a match.
        bool temVariante = std::any_of(variantes.begin(), variantes.end(), [&](const auto& p) {
            return p.Padronizacao.trimmed() == variante.trimmed();
        });
        // The colour is tried only when no code matched, so a code wins over a colour with the
        // same text. The ERP is opened here and nowhere else in this command, so naming the
        // variant by its code works without that connection.
        if (!temVariante && !variantes.isEmpty()) {
            // The colour as the ERP describes it, matched as photos matches a file's name: without
            // case or accents, one variant of the reference only.
            TdmExterno externo(&global);
            externo.sqlConn->Open();
            TKvQuery cores = Catalogo::CoresPadronizacoesERP(externo);
            cores.SetParam(u"PRODUTO"_s, ref.trimmed());
            cores.Open();
            QStringList achadas;
            for (cores.First(); !cores.Eof(); cores.Next()) {
                const QString codigo = SemBrancosFinais(cores.AsString(u"PADRONIZ_PP"_s));
                const QString cor = cores.AsString(u"DESC_PP"_s).trimmed();
                // The ERP may describe variants the catalogue does not hold; those are passed
                // over, since the detail is stored in the catalogue.
                const bool noCatalogo = std::any_of(variantes.begin(), variantes.end(), [&](const auto& p) {
                    return p.Padronizacao.trimmed() == codigo;
                });
                if (noCatalogo && !cor.isEmpty() &&
                    ImportarPasta::Chave(cor) == ImportarPasta::Chave(variante))
                    achadas << codigo;
            }
            // Two variants of one colour are not decided by order: if codes 012 and 015 were both
            // described as the same colour, both are listed and the user must give one.
            if (achadas.size() > 1)
                return Erro(
                    u"A cor \"%1\" é de mais de uma padronização da referência %2 (%3): informe o código."_s
                        .arg(variante, ref, achadas.join(u", "_s)));
            if (achadas.size() == 1) {
                // From here on variante holds the code, which is what Gravar receives and the last
                // message shows. With no match it keeps the typed text for the error message.
                variante = achadas.first();
                temVariante = true;
            }
        }
        if (!temVariante) {
            bool temReferencia = !variantes.isEmpty();
            // An empty variant list does not tell an unknown reference from one that has no
            // variants, so the products are searched to choose the right message.
            if (!temReferencia) {
                TKvQuery produtos = Catalogo::Produtos(global);
                produtos.Open();
                for (produtos.First(); !produtos.Eof() && !temReferencia; produtos.Next())
                    temReferencia = produtos.AsString(u"COD_PR"_s).trimmed() == ref.trimmed();
            }
            return Erro(temReferencia ? u"A referência %1 não tem a padronização %2."_s.arg(ref, variante)
                                      : u"Referência %1 não encontrada no catálogo."_s.arg(ref));
        }
    } catch (const std::exception& e) {
        return Erro(u"Não foi possível ler o catálogo: "_s + ErroDe(e));
    }

    Giro360::TOpcoes opcoes;
    // Analisar and Preparar receive these options and can be stopped through them. Gravar does
    // not, so a stop during the write is noticed only if it ends in an exception.
    opcoes.Interromper = [] { return Firebird::ParadaPedida(); };
    Giro360::TGiro giro;
    try {
        giro = Giro360::Analisar(Giro360::Entradas({pasta}), opcoes);
    } catch (const std::exception& e) {
        return Erro(ErroDe(e));
    }
    // Tested before the files are listed, because a cancelled analysis may be partial.
    if (giro.Cancelado) {
        Escrever(stderr, u"Interrompido a pedido: nada foi gravado."_s);
        return SaidaInterrompida;
    }
    // The lines are printed before Pronto() is tested, so a refused folder still shows what became
    // of its files.
    for (const Giro360::TArquivo& a : std::as_const(giro.Arquivos))
        Escrever(stdout, Giro360::Linha(a));
    if (!giro.Pronto()) {
        Escrever(stdout, Giro360::Resumo(giro) + u"."_s);
        return Erro(giro.Erro + u" Nada foi gravado."_s);
    }
    for (const Imagens::TSaltoGiro& s : std::as_const(giro.Saltos))
        Escrever(stdout, u"alerta: "_s + Giro360::TextoSalto(s));
    Escrever(stdout, Giro360::TextoRecorte(giro.Recorte, giro.Tamanho));
    // The simulation ends before the frames are prepared, so it shows the analysis, the alerts and
    // the crop but does not exercise Preparar or Gravar.
    if (simular) {
        Escrever(stdout, Giro360::Resumo(giro) + u". Simulação: nada foi gravado."_s);
        return 0;
    }
    QList<Imagens::TImagemPreparada> quadros;
    int codigo = 0;
    try {
        // A false answer means the stop was requested, while failures arrive as exceptions. The
        // frames are cut with the crop the analysis found, and quadros is handed to Gravar only
        // once the call has succeeded.
        if (!Giro360::Preparar(giro, giro.Recorte, quadros, opcoes)) {
            Escrever(stderr, u"Interrompido a pedido: nada foi gravado."_s);
            return SaidaInterrompida;
        }
        codigo = Giro360::Gravar(global, {ref, variante, descricao, 0}, quadros);
    } catch (const std::exception& e) {
        // An exception raised after a stop request is taken as the effect of that request and ends
        // with the interruption code instead of 1.
        if (Firebird::ParadaPedida()) {
            Escrever(stderr, u"Interrompido a pedido: nada foi gravado."_s);
            return SaidaInterrompida;
        }
        return Erro(u"Nada foi gravado: "_s + ErroDe(e));
    }
    Escrever(stdout, Giro360::Resumo(giro) +
                         u". Detalhe 360º %1 gravado em %2 / %3."_s.arg(codigo).arg(ref, variante));
    return 0;
}
