#pragma once
// The items and vehicles tables as spreadsheet workbooks. A sheet holds two
// group captions, a title per column (its hint in a hidden comment), a key
// row of "[key]" cells and then one row per data row; reading matches the
// columns by those keys, so a workbook written in one language reads back
// in any other. Only the grid manager's virtual operations are used: the
// exchange knows nothing of items or vehicles.
//
// Written: a text that reads whole as a plain C-locale decimal becomes a
// number, except in the name column, which always stays text; everything
// else (colours, numbers in exponent form) is text. Read: .xlsx and .xls
// alike, chosen by the file's content.
#include <cstddef>
#include <functional>
#include <string>

#include "app/platform/sheet/workbook_read.h"
#include "core/types.h"
#include "job/job_io.h"

class GridMng;

// Keeps no state but how it reads; the main window owns one.
class ExcelImpEx {
public:
    // How ImportExcel reads a workbook; ReadWorkbook when unset. The owner
    // may read elsewhere (off the window thread) and answer a cancelled
    // read as an error.
    std::function<TWorkbookCells(const std::string& fileName)> readWorkbook;

    // A name ending in ".xls" or ".xlsx" (case-sensitive). Both get the
    // .xlsx form on export; spreadsheet programs open it by its content.
    bool IsXlsFileName(const std::string& fileName) const;

    // Replaces the grid's rows by the rows of every sheet of the workbook,
    // recorded as one step of the manager's history; the negated kind on
    // success. The whole workbook is read before the grid is touched, so a
    // failure leaves the grid and the job as they were. 1 for a grid
    // without spreadsheet form, 3 for a file that is no readable workbook,
    // 4 for a workbook in which no sheet has a key row (missingKeys, when
    // given, then holds the first keys such a row begins with), 8 for no
    // manager, a workbook past the reader's limits or any other failure.
    // The manager's importRepairs then lists what its cells could not take.
    // refusal, when given, says why a workbook was refused (None when it
    // was not): the reader's reason, or TooManyRows past kMaxRows.
    KESL::Q6D::StreamResult ImportExcel(const std::string& fileName, GridMng* mng, KESL::Char kind,
                                        std::string* missingKeys = nullptr, TWorkbookError* refusal = nullptr) const;

    // The most data rows a workbook brings into a table, over all its
    // sheets: a planner's tables stay far below it, and every row costs the
    // grid and the job a few kilobytes.
    static constexpr std::size_t kMaxRows = 5000;

    // Writes the grid's data rows into a new workbook that replaces the
    // file only once it is whole. 0 on success; 1 as above, 3 when the file
    // cannot be written, 5 for a grid without data rows, 8 otherwise. A
    // workbook that ImportExcel would refuse under the limits (its rows,
    // cells or texts) is not written: 8, and refusal says which bound.
    KESL::Q6D::StreamResult ExportExcel(const std::string& fileName, GridMng* mng, TWorkbookError* refusal = nullptr,
                                        const TWorkbookLimits& limits = {}) const;
};
