// Dependent variables on measure items, the states of the events variables
// switch, and the assembly components an archetype variable switches, on a
// history double.

#include "variables/var_binding.h"

#include "dimension_double.h"
#include "variable_fixture.h"
#include "variables/seams/variable_history.h"
#include "variables/seams/variable_neighbours.h"
#include "variables/variables.h"

#include "model/params/yrp_store.h"
#include "win32/message_box.h"

#include <cmath>
#include <string>
#include <map>
#include <utility>
#include <vector>

namespace {

// Measure items, children, item undo steps, event types and states, and the
// component switch.
int gNextItem = 900;
bool gItemsRefused = false;
VarDimParam gMeasureHeld;
std::vector<std::pair<int, int>> gChildren, gItemUndo, gStates, gSwitches;
std::map<int, int> gEventTypes;
bool gOption13 = true;
int gStateCheck = 1;
std::map<int, int> gItemStates;
std::vector<int> gRows;
std::vector<std::string> gShown; // what the dimensions were made to show

int stateCheck()
{
    return gStateCheck;
}
int variableState(int item)
{
    return gItemStates.count(item) ? gItemStates[item] : 0;
}
void refreshRow(int item)
{
    gRows.push_back(item);
}
int showValue(int entity, double value)
{
    gShown.push_back(std::to_string(entity) + " value " + std::to_string(value));
    return 0;
}
int showName(int entity, const char* name)
{
    gShown.push_back(std::to_string(entity) + " name " + name);
    return 0;
}
int showValueAndName(int entity, double value, const char* name, int)
{
    gShown.push_back(std::to_string(entity) + " both " + std::to_string(value) + " " + name);
    return 0;
}

int newMeasureItem(const VarDimParam& p, int* item)
{
    if (gItemsRefused) return 1040;
    gMeasureHeld = p;
    *item = gNextItem++;
    return 0;
}
std::vector<int> gMeasuredVariables; // of event 55
void measureVariablesOf(int event, std::vector<int>& out)
{
    out = event == 55 ? gMeasuredVariables : std::vector<int>{};
}
int addChild(int item, int child)
{
    gChildren.emplace_back(item, child);
    return 0;
}
void itemUndo(int step, int item)
{
    gItemUndo.emplace_back(step, item);
}
int eventType(int event, int* type)
{
    const auto it = gEventTypes.find(event);
    if (it == gEventTypes.end()) return 1040;
    *type = it->second;
    return 0;
}
int setInactive(int event, int inactive)
{
    gStates.emplace_back(event, inactive);
    return 0;
}
bool option(int n)
{
    return n == 13 && gOption13;
}
int firstComponent(int event, int* component)
{
    if (event != 90) return 1040;
    *component = 91;
    return 0;
}
int definition(int component, int* event)
{
    if (component != 95) return 1040;
    *event = 96;
    return 0;
}
int switchComponent(int component, int state)
{
    gSwitches.emplace_back(component, state);
    return 0;
}

struct Dependent : VariableFixture {
    Dependent()
    {
        installDimensionDouble();
        gNextItem = 900;
        gItemsRefused = false;
        gMeasureHeld = {};
        gChildren.clear();
        gItemUndo.clear();
        gStates.clear();
        gSwitches.clear();
        gEventTypes = {{82, 420}, {83, 0}, {90, 500}, {95, 501}};
        gEventVariables[96] = {0, 0};
        gOption13 = true;
        VarHistoryServices& h = var_history();
        h.newMeasureItem = newMeasureItem;
        h.addChild = addChild;
        h.measureVariablesOf = measureVariablesOf;
        gMeasuredVariables.clear();
        h.recordItemUndo = itemUndo;
        h.eventType = eventType;
        h.setInactive = setInactive;
        h.assemblyOption = option;
        h.archetypeFirstComponent = firstComponent;
        h.componentDefinition = definition;
        h.switchComponent = switchComponent;
        gStateCheck = 1;
        gItemStates.clear();
        gRows.clear();
        gShown.clear();
        h.stateCheck = stateCheck;
        h.variableState = variableState;
        h.refreshRow = refreshRow;
        h.showValue = showValue;
        h.showName = showName;
        h.showValueAndName = showValueAndName;
    }
    ~Dependent() override
    {
        kvMessageBoxClearAnswers();
        yrp_reset_store();
    }
};

TEST_F(Dependent, AMeasureMakesTheVariableDependentAndParentsWhatItDrives)
{
    const int len = make("len", "5", kLinear);
    const int twice = make("twice", "len*2", kLinear);
    ASSERT_NE(var_bind(len, 502, 170, nullptr, 0, 1), 0);
    ASSERT_NE(var_bind(twice, 504, 170, nullptr, 0, 1), 0);
    const VarDimParam notMeasure{2, 12.5, 0, 0};
    const VarDimParam measure{2, -12.5, 0, 1};

    // Refusals change nothing.
    EXPECT_EQ(var_make_dependent(len, notMeasure, 1), -1);
    gItemsRefused = true;
    var_undo_requests().clear();
    EXPECT_EQ(var_make_dependent(len, measure, 1), -1);
    EXPECT_EQ(var_get_data(len)->type, VAR_STANDARD);
    EXPECT_EQ(var_get_value(len), 5);
    EXPECT_TRUE(var_undo_requests().empty());
    gItemsRefused = false;

    ASSERT_EQ(var_make_dependent(len, measure, 1), 0);
    const VarRecord* r = var_get_data(len);
    EXPECT_EQ(r->type, VAR_DEPENDENT);
    EXPECT_EQ(r->dependentItem, 900);
    EXPECT_EQ(r->value, 12.5);
    EXPECT_EQ(r->category, kLinear);
    EXPECT_EQ(gMeasureHeld.varIndex, len);
    EXPECT_EQ(gItemUndo, (std::vector<std::pair<int, int>>{{24, 900}}));
    EXPECT_EQ(var_undo_requests(), (std::vector<std::pair<int, int>>{{85, len}, {86, len}}));
    // What the variable and its user drive is recomputed after the measure.
    EXPECT_EQ(gChildren, (std::vector<std::pair<int, int>>{{900, 54}, {900, 52}}));
    // Already dependent: left as it is.
    EXPECT_EQ(var_make_dependent(len, measure, 1), 0);
    EXPECT_EQ(var_get_data(len)->dependentItem, 900);

    gItemUndo.clear();
    var_undo_requests().clear();
    var_detach_dependent(len, &area, 1);
    EXPECT_EQ(var_get_data(len)->type, VAR_STANDARD);
    EXPECT_EQ(var_get_data(len)->dependentItem, 0);
    EXPECT_EQ(gItemUndo, (std::vector<std::pair<int, int>>{{26, 900}}));
    EXPECT_EQ(var_undo_requests(), (std::vector<std::pair<int, int>>{{85, len}}));
    var_detach_dependent(twice, &area, 1); // not dependent: nothing
    EXPECT_EQ(var_get_data(twice)->type, VAR_STANDARD);
}

TEST_F(Dependent, EventStatesFollowTheValuesOfTheVariableAndItsUsers)
{
    const int on = make("on", "1");
    const int user = make("user", "on*3");
    ASSERT_EQ(var_bind_item(on, 80), 0);
    ASSERT_EQ(var_bind_item(user, 81), 0);
    // A smart feature counts without the variable attribute; another event
    // does not.
    var_get_data(on)->usingObjects.addUnique(82, 0, 3);
    var_get_data(on)->usingObjects.addUnique(83, 0, 3);
    gEventVariables[83] = {0, 0};
    ASSERT_EQ(var_set_value(on, 0.0005, 0), 0);
    gQueued.clear();
    var_refresh_item_states(on);
    // Each variable's own value decides: user is 0.0015.
    EXPECT_EQ(gStates, (std::vector<std::pair<int, int>>{{81, 0}, {80, 1}, {82, 1}}));
    EXPECT_EQ(gQueued, (std::vector<int>{81, 80, 82}));
    gStates.clear();
    ASSERT_EQ(var_set_value(on, 2, 0), 0);
    var_refresh_item_states(on);
    EXPECT_EQ(gStates, (std::vector<std::pair<int, int>>{{81, 0}, {80, 0}, {82, 0}}));
}

TEST_F(Dependent, ArchetypeVariablesSwitchTheFirstComponent)
{
    const int v = make("v", "1");
    struct Case {
        double from, to;
        bool option;
        std::vector<std::pair<int, int>> switches;
    };
    const std::vector<Case> cases = {
        {1, 0.0005, true, {{91, 1}}}, {0.0005, 1, true, {{91, 0}}}, {1, 2, true, {}},
        {0, 0.0009, true, {}},        {1, 0.0005, false, {}},
    };
    for (const Case& c : cases) {
        gOption13 = c.option;
        gSwitches.clear();
        EXPECT_EQ(var_apply_to_object(90, 0, 3, &area, c.from, c.to, 0, v), 0);
        EXPECT_EQ(gSwitches, c.switches) << c.from << " -> " << c.to;
    }
    // Not an archetype: no switch.
    gOption13 = true;
    gSwitches.clear();
    EXPECT_EQ(var_apply_to_object(80, 0, 3, &area, 1, 0, 0, v), 0);
    EXPECT_TRUE(gSwitches.empty());

    // A component event binds its definition's event and is switched by
    // the present value.
    const int off = make("off", "0");
    ASSERT_EQ(var_bind_item(off, 95), 0);
    EXPECT_EQ(gEventVariables[96].first, off);
    EXPECT_EQ(var_get_data(off)->usingObjects.find(96, 0, 3), 0);
    EXPECT_EQ(gSwitches, (std::vector<std::pair<int, int>>{{95, 1}}));
    EXPECT_EQ(var_unbind_item(95), off);
    EXPECT_EQ(gEventVariables[96].first, 0);
}

TEST_F(Dependent, AValueChangeIsConfirmedOnceWhenTheHistoryAsks)
{
    gStateCheck = 0;
    const bool remembered = yrp_set_giv(5649, 0) == 0;
    kvMessageBoxQueueAnswer(IDNO);
    EXPECT_EQ(var_set_dimension_value(502, 40), 0);
    EXPECT_EQ(gDims[502].param.value, 15); // refused: unchanged
    if (remembered) {
        // The refusal is remembered: no question, no change.
        kvMessageBoxQueueAnswer(IDYES);
        EXPECT_EQ(var_set_dimension_value(502, 40), 0);
        EXPECT_EQ(gDims[502].param.value, 15);
        kvMessageBoxClearAnswers();
        ASSERT_EQ(yrp_set_giv(5649, 0), 0);
    }
    kvMessageBoxQueueAnswer(IDYES);
    EXPECT_EQ(var_set_dimension_value(502, 40), 0);
    EXPECT_EQ(gDims[502].param.value, 40);
    // Without the history asking there is no question.
    gStateCheck = 1;
    kvMessageBoxQueueAnswer(IDNO);
    EXPECT_EQ(var_set_dimension_value(502, 41), 0);
    EXPECT_EQ(gDims[502].param.value, 41);
}

TEST_F(Dependent, DimensionsShowWhatBindsThem)
{
    const int len = make("len", "-5", kLinear);
    const int anon = make(nullptr, "len*2", kLinear);
    gTypes[502] = 170;
    gTypes[504] = 176;
    ASSERT_NE(var_bind(len, 502, 170, nullptr, 0, 1), 0);
    ASSERT_NE(var_bind(anon, 504, 176, nullptr, 0, 1), 0);
    ASSERT_EQ(var_unbind_dimension(502, 170, 1), len);
    // A new expression typed into the dimension of an anonymous variable
    // that drives only it changes that variable and shows it again.
    ASSERT_EQ(var_set_dimension_text(504, "len*3", 0), 0);
    EXPECT_EQ(var_of_dimension(504, nullptr), 2);
    EXPECT_EQ(gShown, (std::vector<std::string>{"502 both -5.000000 len", "504 name len*2", "502 value 5.000000",
                                                "504 name len*3"}));
}

int attr7405()
{
    return gAttributes[std::make_pair(70, 7405)].varIndex;
}

TEST_F(Dependent, BindingByNameChoosesTheFormAndRefusesWhatCannotBind)
{
    const int on = make("on", "1");
    const int measured = make("measured", "2");
    var_get_data(measured)->type = VAR_MEASURE;
    // Events by name.
    EXPECT_EQ(var_bind_item_by_text(80, "on"), 0);
    EXPECT_EQ(gEventVariables[80].first, on);
    EXPECT_EQ(var_bind_item_by_text(80, "measured"), -1);
    EXPECT_EQ(var_last_warning(), 1721);
    EXPECT_EQ(var_bind_item_by_text(80, "nothing"), -1);
    EXPECT_EQ(gEventVariables[80].first, on); // refusals change nothing
    EXPECT_EQ(var_bind_item_by_text(80, ""), 0);
    EXPECT_EQ(gEventVariables[80].first, 0);

    // Sheet-metal attributes: a binding that was there goes, none is made.
    gEventTypes[70] = 1060;
    const int w = make("w", "3", kLinear);
    EXPECT_EQ(var_bind_attribute_by_text(80, 7405, "w"), -1); // not sheet metal
    ASSERT_EQ(var_bind_attribute_by_text(70, 7405, "w"), 0);
    EXPECT_EQ(attr7405(), w);
    EXPECT_EQ(var_bind_attribute_by_text(70, 7405, "w"), -1);
    EXPECT_EQ(attr7405(), 0);

    // The command form: prompts for an item in a state that cannot take a
    // variable, else by parameter 5245 (the thread forms take the first
    // attribute of their pair the item holds).
    gItemStates[81] = 2;
    EXPECT_EQ(var_assign_by_text(81, "on", 1, 0), 1);
    EXPECT_EQ(gEventVariables[81].first, 0);
    EXPECT_TRUE(gRows.empty());
    var_undo_requests().clear();
    EXPECT_EQ(var_assign_by_text(80, "on", 1, 0), 0);
    EXPECT_EQ(gEventVariables[80].first, on);
    EXPECT_EQ(var_undo_requests().front().first, 88);
    EXPECT_EQ(gRows, (std::vector<int>{80}));
    if (yrp_set_giv(5245, 2) == 0) {
        EXPECT_EQ(var_assign_by_text(70, "w", 1, 0), 0);
        EXPECT_EQ(attr7405(), w); // 7408 is not held
        EXPECT_EQ(var_assign_by_text(80, "", 1, 1), 0); // the item flag binds the event
        EXPECT_EQ(gEventVariables[80].first, 0);
    }
}

TEST_F(Dependent, AMeasuredDimensionMakesItsVariableDependentAndBack)
{
    // 505 is a measured dimension of 3 on event 55.
    const int busy = make("busy", "2", kLinear);
    ASSERT_NE(var_bind(busy, 502, 170, nullptr, 0, 1), 0);
    EXPECT_EQ(var_bind_dimension(busy, 505, 170, 1, 0), 0); // it drives something already
    EXPECT_EQ(var_last_warning(), 1722);
    EXPECT_EQ(var_get_data(busy)->type, VAR_STANDARD);

    const int d = make("d", "1", kLinear);
    gShown.clear();
    ASSERT_EQ(var_bind(d, 505, 170, nullptr, 0, 1), 55);
    EXPECT_EQ(var_get_data(d)->type, VAR_DEPENDENT);
    EXPECT_EQ(var_get_value(d), 3);
    EXPECT_EQ(gMeasureHeld.varIndex, d);
    EXPECT_EQ(gDims[505].param.varIndex, 0); // the measure itself is not bound
    gMeasuredVariables = {d};
    EXPECT_EQ(var_unbind_dimension(505, 170, 1), d);
    EXPECT_EQ(var_get_data(d)->type, VAR_STANDARD);
    EXPECT_EQ(var_get_data(d)->dependentItem, 0);
    EXPECT_EQ(gShown, (std::vector<std::string>{"505 both 3.000000 d", "505 value 3.000000"}));
}

} // namespace
