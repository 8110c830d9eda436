#pragma once
// Report template files: a report without its solution, as an engine XML
// document "<name>.q6t". The user's templates of the current language are
// read before the shipped ones of the same name, and the user's are the
// ones written. Every template path is made here.
#include <string>

#include "reports/report.h"

class LangText;

enum class TemplateUse { Read, Write };

// A name that stays inside its folder: not empty, not "." or "..", and
// without "/", "\" or a NUL. Names are windows-1251.
bool IsTemplateName(const std::string& name);

// The file of the named template; "" for a refused name or when the folder
// is unknown. Reading takes the user's file when it exists, else the shipped
// one (which may be missing too); writing takes the user's.
std::string TemplatePath(const std::string& name, TemplateUse use);

// What ties a template to its counterparts in the other languages: the
// default template is the one of the language's default report name, the
// others are listed by key under the language's "report_templates" texts.
// "" for a template that only its name and file tie to one language.
std::string TemplateKey(const std::string& name);
// The name of the template of that key in the current language; "" when the
// language names none.
std::string TemplateNameOfKey(const std::string& key);
// Enters the English names of the shipped templates, by key, where the
// language has none of its own.
void RegisterTemplateNames(LangText& lang);

// Reads the named template into the report, which keeps what the file does
// not hold. Its solution is detached for the read and attached again
// however the read ends. The encoding is the reader's: "utf-8" lets the
// file's declaration decide, any other is imposed. False when the name is
// refused, the file missing, or the reader reported an error.
bool ReadTemplate(KESL::Q6D::Report& report, const std::string& name, const std::string& encoding);
// The same from a template file named by its path.
bool ReadTemplateFile(KESL::Q6D::Report& report, const std::string& path, const std::string& encoding);

// Writes the report as the named template, in windows-1251 under the object
// "report" and version "1.4", replacing a file of that name; the report
// takes the name. Its solution is detached for the write, so the file holds
// none. False when the name is refused or nothing was written.
bool WriteTemplate(KESL::Q6D::Report& report, const std::string& name);

// Reads the named template with windows-1251 for a file that declares no
// encoding and is not UTF-8; a declared encoding still decides.
bool LoadTemplate(KESL::Q6D::Report& report, const std::string& name);

// A new report with the stored fields of the given one, its sections copied
// too and no solution: what a template file of it would give. Empty when the
// copy could not be made.
Ptr<KESL::Q6D::Report> CopyOfTemplate(KESL::Q6D::Report& report);
