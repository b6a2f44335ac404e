#pragma once

// The ST editor page as the project model's ST program element sees it: the text commands that
// the main tab view sends to the current ST tab through the program element, which passes each
// on unchanged to its open editor (and does nothing without one).
//
// Ownership: the editor belongs to the development environment's main tab view; the program
// element reaches it only through its editable base while the editor is open and never deletes
// it.
// Thread: GUI thread only.
// Errors: none reported; commands that find nothing do nothing.

#include <QString>

class IZMProgramSTEditor
{
public:
    virtual void DoGoTo(int line, int column, unsigned short options) = 0;
    // The text selected in the editor; empty when nothing is selected.
    virtual QString DoGetSelectedText() = 0;
    virtual void DoSearch(const QString& text, unsigned short options) = 0;
    virtual void DoSearchAndBookmark(const QString& text, unsigned short options) = 0;
    virtual void DoReplace(const QString& text, const QString& replacement,
                           unsigned short options) = 0;
    virtual void DoReplaceAll(const QString& text, const QString& replacement,
                              unsigned short options) = 0;
    virtual void DoReplaceAndFindNext(const QString& text, const QString& replacement,
                                      unsigned short options) = 0;
    virtual void DoReplaceReadOnly(const QString& text, const QString& replacement,
                                   unsigned short options) = 0;
    // The program was renamed: the editor rewrites the "Program" header line of its text.
    virtual void DoChangeProgramName(const QString& name) = 0;

protected:
    ~IZMProgramSTEditor() = default;
};
