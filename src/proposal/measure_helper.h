// One measures document held on its own, without an engine: the case dashboard counts a case's
// measures with it, and the measure pop-up edits one measure and writes the document back.
#pragma once

#include "model/json/measures.h"

#include <memory>

namespace kirn {

class TMeasureHelper {
public:
    TMeasureHelper();
    ~TMeasureHelper();

    // Blank text and "null" give an empty document. Raises JsonReadError for other text that is
    // not a measures document, and then keeps what it held.
    void FromJSONString(const QString &jsonstring);
    // The empty text when no document is held.
    QString ToJSONString() const;

    TMeasures *measures() const { return m_measures.get(); }
    // The first measure of exactly that identifier, or none.
    Measure *GetMeasure(const QString &id) const;
    // The measure at that position, counted from 0; the caller keeps within the list.
    Measure *GetMeasure(qsizetype index) const;
    // Takes the measure over as a copy of a template: its identifier becomes its template's, and
    // it and its incentives get new identifiers.
    void AddMeasure(std::unique_ptr<Measure> newMeasure);
    void DeleteMeasure(const QString &measureID);

private:
    std::unique_ptr<TMeasures> m_measures;
};

} // namespace kirn
