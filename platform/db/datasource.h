// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/db/table.h"

// The link between a writer and the dataset it reads; it does not own the dataset.
namespace qb {

class TDataSource {
public:
    explicit TDataSource(TTable* dataSet = nullptr) : dataSet_(dataSet) {}
    TTable* dataSet() const { return dataSet_; }
    void setDataSet(TTable* dataSet) { dataSet_ = dataSet; }

private:
    TTable* dataSet_;
};

} // namespace qb
