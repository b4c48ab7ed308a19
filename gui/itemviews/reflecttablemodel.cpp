/*
 * Shows a caller's list, or the list of a data source, as a table model whose cells are read
 * through one cached reader per column. newReflectTableModel picks the class by the interfaces the
 * source offers, and MakeAttached then hooks the model to the source. Member paths have to be set
 * before cells have content; a cell request then goes through Value, which has a null row filled
 * in first where the source can do so. The rows are shared with their owner, so sorting moves the
 * owner's elements. Lists of maps take a simpler path through MapTableModel, which installs no
 * hooks.
 */
#include "gui/itemviews/reflecttablemodel.h"

namespace gui {

namespace {

// The table wrapper over a list of records, its own or a data source's.
class ReflectTableModelImpl : public TableModelBase,
                              public dataMembersSetter,
                              public lessFuncsSetter,
                              public ItemChecker,
                              public currentItemer {
  public:
    ReflectTableModelImpl(TableSource source, std::shared_ptr<RecordRows> rows)
        : source_(std::move(source)), rows_(std::move(rows)) {}

    ~ReflectTableModelImpl() override {
        ReflectTableModel* source = source_.AsReflectTableModel().get();
        if (!source) return;
        // The data source may outlive this model: nothing of it may stay behind there.
        changed_.Reset();
        reset_.Reset();
        // The installed functions capture this model's address, so a call after its end would
        // reach freed memory. With them cleared, the source's Sort only records the column and
        // order.
        source->setValueFunc(nullptr);
        if (auto* intercepted = source_.As<interceptedSorter>()) intercepted->setSortFunc(nullptr);
    }

    // Runs once the model is owned by a shared pointer.
    void Attach() {
        // Decides who keeps the sort state. An interceptedSorter lends its own SorterBase and has
        // its Sort routed here; a plain list gets one owned by the model; any other data source
        // leaves sorterBase_ null, and sortRows then does nothing.
        if (auto* intercepted = source_.As<interceptedSorter>()) {
            sorterBase_ = &intercepted->sorterBase();
            intercepted->setSortFunc(
                [this](int col, data::SortOrder order) { return sortRows(col, order); });
        } else if (!source_.AsReflectTableModel()) {
            ownSorter_ = std::make_unique<SorterBase>();
            sorterBase_ = ownSorter_.get();
        }
        ReflectTableModel* source = source_.AsReflectTableModel().get();
        if (!source) return;
        // The source's cells thus go through the same steps as the view's, including populating
        // null rows and turning errors into values.
        source->setValueFunc([this](int row, int col) { return Value(row, col); });
        changed_ = source->RowChanged().Subscribe([this](int row) { PublishRowChanged(row); });
        reset_ = source->RowsReset().Subscribe([this] {
            rows_ = source_.AsReflectTableModel()->Items();
            // A reader is bound to the rows it was made from, so keeping the old ones would show
            // the old list. They must go before the reset is published, because handlers may ask
            // for cells at once.
            readers_.clear();
            PublishRowsReset();
            if (source_.As<interceptedSorter>() && sorterBase_)
                (void)sortRows(sorterBase_->SortedColumn(), sorterBase_->SortOrder());
        });
    }

    int RowCount() const override { return rows_ ? rows_->Len() : 0; }

    // A position outside the list gives a null value rather than a failure, and an error from the
    // populator or the reader becomes the cell's value, so the table can go on drawing the other
    // cells.
    data::Value Value(int row, int col) const override {
        if (!rows_ || row < 0 || row >= rows_->Len() || col < 0) return {};
        // Populate may succeed and still leave the row null, hence the second test before the
        // reader touches the element. Such a row is asked for again at each cell request.
        if (rows_->IsNull(row)) {
            if (auto* populator = source_.As<Populator>()) {
                if (auto populated = populator->Populate(row); !populated)
                    return data::Value(populated.error());
            }
            if (rows_->IsNull(row)) return {};
        }
        const RecordRows::CellReader* reader = readerOf(col);
        if (!reader) return std::string();  // no member: an empty text
        auto value = (*reader)(row);
        return value ? *value : data::Value(value.error());
    }

    void setDataMembers(std::vector<std::string> members) override {
        members_ = std::move(members);
        // The cached readers belong to the old paths by column position, so they are resolved anew
        // on the next request.
        readers_.clear();
    }
    void setLessFuncs(std::vector<RowLess> less) override { lessFuncs_ = std::move(less); }

    bool Checked(int row) const override {
        // A null row has no record yet: it counts as unchecked, and SetChecked ignores it without
        // asking the source.
        if (!rows_ || row < 0 || row >= rows_->Len() || rows_->IsNull(row)) return false;
        auto* checker = source_.As<ItemChecker>();
        return checker && checker->Checked(row);
    }
    data::Status SetChecked(int row, bool checked) override {
        if (!rows_ || row < 0 || row >= rows_->Len() || rows_->IsNull(row)) return {};
        auto* checker = source_.As<ItemChecker>();
        return checker ? checker->SetChecked(row, checked) : data::Status{};
    }

    // Unlike the check and image methods this does not turn away null rows: it returns the null
    // pointer that the list holds.
    PropertyValue itemAt(int row) const override {
        if (!rows_ || row < 0 || row >= rows_->Len()) return {};
        return rows_->At(row);
    }

  protected:
    PropertyValue imageOf(int row) const {
        if (!rows_ || row < 0 || row >= rows_->Len() || rows_->IsNull(row)) return {};
        auto* provider = source_.As<ImageProvider>();
        return provider ? provider->Image(row) : PropertyValue();
    }

    // Null for a plain list, even though the model then sorts by itself with its own SorterBase.
    Sorter* sourceSorter() const { return source_.As<Sorter>(); }
    SorterBase* sorterBase() const { return sorterBase_; }

    // Sorts the shown list by the column in its own storage, stably, then records the column and
    // order and publishes SortChanged.
    data::Status sortRows(int col, data::SortOrder order) {
        if (!sorterBase_) return {};
        // A negative column means no sorting: the list keeps its order and only the state below is
        // recorded.
        if (rows_ && col >= 0) {
            std::vector<int> permutation;
            // A less function compares two row numbers of the list as it stands. A column beyond
            // the end of lessFuncs_, or one with an empty entry, is sorted by its cell values
            // instead.
            const RowLess* less = col < static_cast<int>(lessFuncs_.size()) && lessFuncs_[col]
                                      ? &lessFuncs_[col]
                                      : nullptr;
            if (less) {
                permutation = StableSortPermutation(rows_->Len(), OrderedLess(*less, order));
            } else {
                // Keys are read through Value, so sorting by value can populate null rows on the
                // way.
                permutation = StableSortPermutationByValue(
                    rows_->Len(), [&](int row) { return Value(row, col); }, order);
            }
            RecordRows& rows = *rows_;
            ApplyPermutation(permutation, [&rows](int a, int b) { rows.Swap(a, b); });
        }
        // Named through SorterBase to bypass the virtual Sort. For an intercepted source the
        // override would call the installed function, which is this method, without end.
        return sorterBase_->SorterBase::Sort(col, order);
    }

  private:
    // Gives null for a column without a member. With members "Name" and "Score", a first request
    // for column 1 makes two empty slots and fills only the second. The caller has to rule out a
    // negative column and missing rows; the pointer holds until readers_ is cleared or resized.
    const RecordRows::CellReader* readerOf(int col) const {
        if (col >= static_cast<int>(members_.size()) || members_[col].empty()) return nullptr;
        if (readers_.size() != members_.size()) readers_.assign(members_.size(), nullptr);
        if (!readers_[col]) readers_[col] = rows_->Reader(members_[col]);
        return &readers_[col];
    }

    // Shares ownership of the data source, so the pointers taken from it, sorterBase_ among them,
    // stay valid for the model's life.
    TableSource source_;
    std::shared_ptr<RecordRows> rows_;
    std::vector<std::string> members_;
    mutable std::vector<RecordRows::CellReader> readers_;  // per column, resolved on first use
    std::vector<RowLess> lessFuncs_;
    std::unique_ptr<SorterBase> ownSorter_;
    SorterBase* sorterBase_ = nullptr;  // own, the data source's, or none
    Subscription changed_, reset_;
};

// Kept apart from the base because callers find out by dynamic_cast whether there are images; the
// interface may be present only when the source provides them.
template <class Base>
class WithImage : public Base, public ImageProvider {
  public:
    using Base::Base;
    PropertyValue Image(int row) const override { return this->imageOf(row); }
};

// Adds Sorter, taking the state from the source's sorter when there is one and from the model's
// SorterBase otherwise. One of the two must exist, which newReflectTableModel sees to before
// choosing this class.
template <class Base>
class WithSort : public Base, public Sorter {
  public:
    using Base::Base;
    bool ColumnSortable(int col) const override {
        Sorter* sorter = this->sourceSorter();
        return sorter ? sorter->ColumnSortable(col) : true;
    }
    data::Status Sort(int col, data::SortOrder order) override {
        // With a SorterBase at hand the model reorders the rows itself; without one the source is
        // a Sorter of its own and does the work.
        if (this->sorterBase()) return this->sortRows(col, order);
        return this->sourceSorter()->Sort(col, order);
    }
    gui::Event& SortChanged() override {
        if (Sorter* sorter = this->sourceSorter()) return sorter->SortChanged();
        return this->sorterBase()->SortChanged();
    }
    data::SortOrder SortOrder() const override {
        if (Sorter* sorter = this->sourceSorter()) return sorter->SortOrder();
        return this->sorterBase()->SortOrder();
    }
    int SortedColumn() const override {
        if (Sorter* sorter = this->sourceSorter()) return sorter->SortedColumn();
        return this->sorterBase()->SortedColumn();
    }
};

// Attach installs functions that capture the model's address, so it runs on the finished object,
// and callers get a model that is already hooked up.
template <class M>
std::shared_ptr<TableModel> MakeAttached(const TableSource& source,
                                         std::shared_ptr<RecordRows> rows) {
    auto model = std::make_shared<M>(source, std::move(rows));
    model->Attach();
    return model;
}

// The map table: rows are maps from text to values, cells their entries for the columns'
// members.
class MapTableModel final : public TableModelBase, public SorterBase, public dataMembersSetter {
  public:
    MapTableModel(TableSource source, std::shared_ptr<std::vector<std::shared_ptr<ValueMap>>> maps)
        : source_(std::move(source)), maps_(std::move(maps)) {}

    int RowCount() const override { return static_cast<int>(maps_->size()); }
    data::Value Value(int row, int col) const override {
        // The column is checked against members_, so each cell is null until setDataMembers has
        // run.
        if (row < 0 || row >= RowCount() || col < 0 || col >= static_cast<int>(members_.size()))
            return {};
        if (!(*maps_)[row]) {
            if (auto* populator = source_.As<Populator>()) {
                if (auto populated = populator->Populate(row); !populated)
                    return data::Value(populated.error());
            }
            if (!(*maps_)[row]) return {};
        }
        const ValueMap& map = *(*maps_)[row];
        // A missing key gives a null value, and looking it up with find adds no entry to the
        // caller's map.
        auto it = map.find(members_[col]);
        return it == map.end() ? data::Value() : it->second;
    }
    void setDataMembers(std::vector<std::string> members) override {
        members_ = std::move(members);
    }

    data::Status Sort(int col, data::SortOrder order) override {
        auto& maps = *maps_;
        // The whole permutation is worked out before any map moves, since Value reads rows by
        // their current position. Only the shared pointers change places.
        ApplyPermutation(maps, StableSortPermutationByValue(
                                   RowCount(), [&](int row) { return Value(row, col); }, order));
        return SorterBase::Sort(col, order);
    }

  private:
    TableSource source_;
    std::shared_ptr<std::vector<std::shared_ptr<ValueMap>>> maps_;
    std::vector<std::string> members_;
};

}  // namespace

data::Error ErrInvalidTableDataSource() {
    return data::Error(
        "dataSource must be a list of records or of pointers to records, or a "
        "ReflectTableModel.");
}

data::Error ErrInvalidMapDataSource() {
    return data::Error("dataSource must be a list of maps of names to values");
}

data::Result<std::shared_ptr<TableModel>> newReflectTableModel(const TableSource& dataSource) {
    std::shared_ptr<RecordRows> rows = dataSource.Rows();
    if (auto& source = dataSource.AsReflectTableModel()) rows = source->Items();
    // Reached by a list of maps, a null source, a value wrapped by Other, or a table model that is
    // no ReflectTableModel: none of them has rows of records.
    if (!rows) return data::Fail(ErrInvalidTableDataSource());

    const bool image = dataSource.As<ImageProvider>() != nullptr;
    // The model sorts by itself unless the data source is a plain ReflectTableModel.
    const bool sorted = dataSource.As<Sorter>() != nullptr ||
                        dataSource.As<interceptedSorter>() != nullptr ||
                        !dataSource.AsReflectTableModel();
    using Plain = ReflectTableModelImpl;
    // Each pairing is its own class, so that a dynamic_cast on the result finds exactly the
    // optional interfaces the source can back.
    if (image && sorted) return MakeAttached<WithSort<WithImage<Plain>>>(dataSource, rows);
    if (image) return MakeAttached<WithImage<Plain>>(dataSource, rows);
    if (sorted) return MakeAttached<WithSort<Plain>>(dataSource, rows);
    return MakeAttached<Plain>(dataSource, rows);
}

data::Result<std::shared_ptr<TableModel>> newMapTableModel(const TableSource& dataSource) {
    if (!dataSource.Maps()) return data::Fail(ErrInvalidMapDataSource());
    return std::shared_ptr<TableModel>(
        std::make_shared<MapTableModel>(dataSource, dataSource.Maps()));
}

}  // namespace gui
