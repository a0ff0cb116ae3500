#pragma once

#include <QObject>
#include <QtPlugin>

// The interface id that a plug-in's Q_PLUGIN_METADATA names as its IID.
#define ISourcePlugin_Factory_iid "Tidewell.ISourcePlugin.Factory/1.0"

// The news-source plug-in interface.
//
// A plug-in is a Qt plug-in library ns_<name>.so in the program folder. Its root object implements
// ISourcePlugin::Factory and its metadata (the JSON file named in Q_PLUGIN_METADATA) holds
// {"ClassName": "ns_<name>"}, which must equal the library's base name; the source's ProgID is
// "Tidewell." followed by that name.
//
// create() gives a new source object each time (the scrapers serve one object per rule file). A
// source object is a QObject whose members below are public Q_INVOKABLE methods, spelled and typed
// exactly as the member table says; plugins/kit/SourceObject.h declares them once for every source.
// The host calls them by name, so a member with another signature is a missing member. Lists are
// QStringList in element order (element 1 at index 0 for the 1-based lists; Get_Option is
// 0-based). A member never throws and never shows a window: bad input answers false, "", 0 or an
// empty list, and rule-file messages go through PluginMessages::show (plugins/kit).
namespace ISourcePlugin {

// The metadata key naming the class.
inline constexpr char ClassNameKey[] = "ClassName";
inline constexpr char ProgIdPrefix[] = "Tidewell.";

class Factory
{
public:
    virtual ~Factory() = default;
    // A new source object; the caller owns it.
    virtual QObject *create() = 0;
};

// One member as moc records it: the normalized signature (qint16 is "short", qint32 "int") and
// the name of the result type.
struct Member {
    const char *signature;
    const char *result;
};

// Every source offers these. Make_NewsList declares `reload` with the default false, so moc also
// records the one-argument form.
inline constexpr Member CommonMembers[] = {
    {"ExitInstance()", "void"},
    {"Get_SourceName()", "QString"},
    {"Get_CategoryNum()", "short"},
    {"Get_CategoryName(short)", "QString"},
    {"Get_CategoryNames()", "QStringList"},
    {"Make_NewsList(short,bool)", "bool"},
    {"Make_NewsList(short)", "bool"},
    {"Get_NewsNum(short)", "int"},
    {"Get_NewsList(short)", "QStringList"},
    {"Get_Contents(short,int)", "QString"},
    {"Get_URL(short,int)", "QString"},
    {"Get_Title(short,int)", "QString"},
    {"Get_Date(short,int)", "QString"},
    {"Get_Option()", "QStringList"},
};

// InitInstance(useragent, proxy, con_tout, recv_tout, send_tout) of every library but the three
// rule-file scrapers, which take the rule file's full path `fparam` as a sixth argument.
inline constexpr Member InitPlain = {"InitInstance(QString,QString,int,int,int)", "bool"};
inline constexpr Member InitRuleFile = {"InitInstance(QString,QString,int,int,int,QString)", "bool"};

// Offered by the feed source alone.
inline constexpr Member FeedMembers[] = {
    {"Get_CategoryPath(short)", "QString"},
    {"Go_Trash(short)", "bool"},
};

enum class Kind { Plain, RuleFile, Feed };

} // namespace ISourcePlugin

Q_DECLARE_INTERFACE(ISourcePlugin::Factory, ISourcePlugin_Factory_iid)
