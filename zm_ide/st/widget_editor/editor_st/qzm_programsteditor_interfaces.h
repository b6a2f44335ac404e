#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_tokens.h"

#include <QString>

class QFont;
class QPainter;
class ZMST_Parser;
class ZMST_Section;
class ZMST_Sections;
struct ZMST_WordToken;
class IZMST_DisplayStrings;
class IZMST_SyntaxAttributes;

// The contracts between the parts of the ST editor. The control implements
// IZMSTProgramEditor and owns every object behind these interfaces; they are used on the GUI
// thread, except that the sections thread works on its own copies and calls RepaintSections().
// Nothing here reports errors: invalid indexes give the defaults each operation names.

class IZMSTProgramEditor
{
public:
    virtual IZMST_DisplayStrings* GetIZMDisplayStrings() = 0;
    virtual ZMST_Sections* GetZMSections() = 0;
    virtual IZMST_SyntaxAttributes* GetIZMSyntaxAttributes() = 0;
    virtual int GetTabSize() = 0;
    // One step of the background sections refresh; called by the sections thread.
    virtual bool RepaintSections() = 0;
};

class IZMST_DisplayStrings
{
public:
    virtual int GetStringsCount() = 0;
    virtual int GetWordsCount(int line) = 0;
    virtual QString GetString(int line) = 0;
    virtual ZMST_Parser* GetParser(int line) = 0;
    virtual class IZMST_Parser* GetIParser(int line) = 0;
    virtual ZMST_Sections* GetSections() = 0;
    virtual ZMST_Section* GetSection(int line) = 0;
    virtual void SetSection(int line, ZMST_Section* section) = 0;
    virtual int GetVisibleIndex(int line) = 0;
    virtual void SetVisibleIndex(int line, int index) = 0;
    virtual ~IZMST_DisplayStrings() = default;
};

class IZMST_Parser
{
public:
    virtual int GetTokensCount() = 0;
    virtual int GetWordsCount() = 0;
    virtual ZMST_Token GetToken(int index) = 0;
    virtual ZMST_Token FirstToken() = 0;
    virtual ZMST_Token LastToken() = 0;
    virtual ZMST_WordToken* GetWordToken(int index) = 0;
    virtual ZMST_WordToken* GetFirstWordNoSpace() = 0;
    virtual ZMST_WordToken* GetLastWordNoSpace() = 0;
    virtual ZMST_WordToken* GetLastWordNoSpaceNoComment() = 0;
    virtual ZMST_WordToken* GetNextWordNoSpace(ZMST_WordToken* token) = 0;
    virtual ZMST_WordToken* GetPrevWordNoSpace(ZMST_WordToken* token) = 0;
    virtual void AddWordToken(ZMST_WordToken& token) = 0;
    virtual ~IZMST_Parser() = default;
};

class IZMST_Sections
{
public:
    // Enters a section between two keyword marks; the marks live only for the call.
    virtual ZMST_Section* IncludeSection(IZMST_DisplayStrings* strings, ZMST_SectionMark* begin,
                                         ZMST_SectionMark* end, bool collapsed) = 0;
    virtual ~IZMST_Sections() = default;
};

class IZMST_SyntaxAttributes
{
public:
    virtual void RecalcSections(IZMST_Sections* sections, IZMST_DisplayStrings* strings) = 0;
    virtual ZMST_Token ParseLine(IZMST_Parser* parser, QPainter* painter, QFont* font,
                                 QString& line, int lineIndex, ZMST_Token startKind,
                                 bool& endOfProgram) = 0;
    virtual ~IZMST_SyntaxAttributes() = default;
};
