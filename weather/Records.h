#pragma once
// The weather service's replies as plain records: the current weather of a place (CurrentData)
// and the combined forecast (Data: current conditions, a value a minute for the next hour, a
// record an hour, a record a day and the official alerts). Each field's name is the JSON key the
// service sends; keys that name no field are skipped when a reply is read. The service reports
// metric units and English texts; no value is ever converted.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "data/Fields.h"

namespace weather {

// A point in time as the service sends it: seconds since 1970-01-01 00:00:00 UTC.
using UTC = std::int64_t;

struct Coordinates {
    double Longitude = 0;
    double Latitude = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("lon", &Coordinates::Longitude),
                          data::Field("lat", &Coordinates::Latitude)};
    }
};

// The service fills these when it refuses a request; both are empty in a normal reply.
struct APIError {
    std::string Message;
    std::string COD;
    static constexpr auto Fields() {
        return std::tuple{data::Field("message", &APIError::Message),
                          data::Field("cod", &APIError::COD)};
    }
};

struct Weather {
    std::int64_t ID = 0;
    std::string Main, Description, Icon;
    static constexpr auto Fields() {
        return std::tuple{data::Field("id", &Weather::ID), data::Field("main", &Weather::Main),
                          data::Field("description", &Weather::Description),
                          data::Field("icon", &Weather::Icon)};
    }
};

// Rain or snow: the amount over the last hour and over the last three hours, in millimetres.
struct Precipitation {
    double OneH = 0;
    double ThreeH = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("1h", &Precipitation::OneH),
                          data::Field("3h", &Precipitation::ThreeH)};
    }
};
using Rain = Precipitation;
using Snow = Precipitation;

// A day's temperatures (or felt temperatures), in the temperature unit.
struct Temperature {
    double Day = 0, Min = 0, Max = 0, Night = 0, Eve = 0, Morn = 0;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("day", &Temperature::Day), data::Field("min", &Temperature::Min),
            data::Field("max", &Temperature::Max), data::Field("night", &Temperature::Night),
            data::Field("eve", &Temperature::Eve), data::Field("morn", &Temperature::Morn)};
    }
};

struct Minutely {
    UTC Dt = 0;
    double Precipitation = 0;  // millimetres
    static constexpr auto Fields() {
        return std::tuple{data::Field("dt", &Minutely::Dt),
                          data::Field("precipitation", &Minutely::Precipitation)};
    }
};

// One hour of the forecast, and the current conditions.
struct Hourly {
    UTC Dt = 0;
    std::vector<weather::Weather> Weather;
    double Temperature = 0, FeelsLike = 0, Pressure = 0;
    std::int64_t Humidity = 0;
    double DewPoint = 0, WindSpeed = 0, WindGust = 0;
    std::int64_t WindDeg = 0, Clouds = 0, Visibility = 0;
    double PoP = 0;  // probability of precipitation, 0 to 1
    weather::Rain Rain;
    weather::Snow Snow;
    double UVI = 0;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("dt", &Hourly::Dt),
            data::Field("weather", &Hourly::Weather),
            data::Field("temp", &Hourly::Temperature),
            data::Field("feels_like", &Hourly::FeelsLike),
            data::Field("pressure", &Hourly::Pressure),
            data::Field("humidity", &Hourly::Humidity),
            data::Field("dew_point", &Hourly::DewPoint),
            data::Field("wind_speed", &Hourly::WindSpeed),
            data::Field("wind_gust", &Hourly::WindGust),
            data::Field("wind_deg", &Hourly::WindDeg),
            data::Field("clouds", &Hourly::Clouds),
            data::Field("visibility", &Hourly::Visibility),
            data::Field("pop", &Hourly::PoP),
            data::Field("rain", &Hourly::Rain),
            data::Field("snow", &Hourly::Snow),
            data::Field("uvi", &Hourly::UVI),
        };
    }
};

struct Daily {
    UTC Dt = 0;
    std::vector<weather::Weather> Weather;
    UTC SunRise = 0, SunTop = 0, SunSet = 0;  // the tops are computed, never read
    UTC MoonRise = 0, MoonTop = 0, MoonSet = 0;
    double MoonPhase = 0;
    weather::Temperature Temperature, FeelsLike;
    double Pressure = 0;
    std::int64_t Humidity = 0;
    double DewPoint = 0, WindSpeed = 0, WindGust = 0;
    std::int64_t WindDeg = 0, Clouds = 0;
    double PoP = 0, Rain = 0, Snow = 0, UVI = 0;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("dt", &Daily::Dt),
            data::Field("weather", &Daily::Weather),
            data::Field("sunrise", &Daily::SunRise),
            data::Field("sunset", &Daily::SunSet),
            data::Field("moonrise", &Daily::MoonRise),
            data::Field("moonset", &Daily::MoonSet),
            data::Field("moon_phase", &Daily::MoonPhase),
            data::Field("temp", &Daily::Temperature),
            data::Field("feels_like", &Daily::FeelsLike),
            data::Field("pressure", &Daily::Pressure),
            data::Field("humidity", &Daily::Humidity),
            data::Field("dew_point", &Daily::DewPoint),
            data::Field("wind_speed", &Daily::WindSpeed),
            data::Field("wind_gust", &Daily::WindGust),
            data::Field("wind_deg", &Daily::WindDeg),
            data::Field("clouds", &Daily::Clouds),
            data::Field("pop", &Daily::PoP),
            data::Field("rain", &Daily::Rain),
            data::Field("snow", &Daily::Snow),
            data::Field("uvi", &Daily::UVI),
        };
    }
};

struct Alert {
    std::string Sender, Event;
    UTC Start = 0, End = 0;
    std::string Description;
    std::vector<std::string> Tags;
    static constexpr auto Fields() {
        return std::tuple{data::Field("sender_name", &Alert::Sender),
                          data::Field("event", &Alert::Event),
                          data::Field("start", &Alert::Start),
                          data::Field("end", &Alert::End),
                          data::Field("description", &Alert::Description),
                          data::Field("tags", &Alert::Tags)};
    }
};

// The forecast reply; the program keeps one as its cache.
struct Data {
    weather::APIError APIError;
    weather::Coordinates Coordinates;
    std::string Timezone;
    std::int64_t TimezoneOffset = 0;  // seconds east of UTC
    weather::Hourly Current;
    std::vector<weather::Weather> Weather;
    std::vector<weather::Minutely> Minutely;
    std::vector<weather::Hourly> Hourly;
    std::vector<weather::Daily> Daily;
    std::vector<weather::Alert> Alert;  // by ascending start once a reply has been read
    static constexpr auto Fields() {
        return std::tuple{data::Embed(&Data::APIError),
                          data::Embed(&Data::Coordinates),
                          data::Field("timezone", &Data::Timezone),
                          data::Field("timezone_offset", &Data::TimezoneOffset),
                          data::Field("current", &Data::Current),
                          data::Field("weather", &Data::Weather),
                          data::Field("minutely", &Data::Minutely),
                          data::Field("hourly", &Data::Hourly),
                          data::Field("daily", &Data::Daily),
                          data::Field("alerts", &Data::Alert)};
    }
};

struct Sys {
    std::int64_t Type = 0, ID = 0;
    double Message = 0;
    std::string Country;
    std::int64_t SunRise = 0, SunSet = 0;
    static constexpr auto Fields() {
        return std::tuple{
            data::Field("type", &Sys::Type),       data::Field("id", &Sys::ID),
            data::Field("message", &Sys::Message), data::Field("country", &Sys::Country),
            data::Field("sunrise", &Sys::SunRise), data::Field("sunset", &Sys::SunSet)};
    }
};

struct Main {
    double Temp = 0, TempMin = 0, TempMax = 0, FeelsLike = 0, Pressure = 0, SeaLevel = 0,
           GrndLevel = 0;
    std::int64_t Humidity = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("temp", &Main::Temp),
                          data::Field("temp_min", &Main::TempMin),
                          data::Field("temp_max", &Main::TempMax),
                          data::Field("feels_like", &Main::FeelsLike),
                          data::Field("pressure", &Main::Pressure),
                          data::Field("sea_level", &Main::SeaLevel),
                          data::Field("grnd_level", &Main::GrndLevel),
                          data::Field("humidity", &Main::Humidity)};
    }
};

struct Wind {
    double Speed = 0, Deg = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("speed", &Wind::Speed), data::Field("deg", &Wind::Deg)};
    }
};

struct Clouds {
    std::int64_t All = 0;
    static constexpr auto Fields() { return std::tuple{data::Field("all", &Clouds::All)}; }
};

// The current-weather reply.
struct CurrentData {
    weather::APIError APIError;
    UTC Dt = 0;
    Coordinates GeoPos;  // the place the service matched; 0 and 0 when none
    weather::Sys Sys;
    std::string Base;
    std::vector<weather::Weather> Weather;
    weather::Main Main;
    std::int64_t Visibility = 0;
    weather::Wind Wind;
    weather::Clouds Clouds;
    weather::Rain Rain;
    weather::Snow Snow;
    std::int64_t ID = 0;
    std::string Name;
    std::int64_t Timezone = 0;  // seconds east of UTC
    static constexpr auto Fields() {
        return std::tuple{
            data::Embed(&CurrentData::APIError),
            data::Field("dt", &CurrentData::Dt),
            data::Field("coord", &CurrentData::GeoPos),
            data::Field("sys", &CurrentData::Sys),
            data::Field("base", &CurrentData::Base),
            data::Field("weather", &CurrentData::Weather),
            data::Field("main", &CurrentData::Main),
            data::Field("visibility", &CurrentData::Visibility),
            data::Field("wind", &CurrentData::Wind),
            data::Field("clouds", &CurrentData::Clouds),
            data::Field("rain", &CurrentData::Rain),
            data::Field("snow", &CurrentData::Snow),
            data::Field("id", &CurrentData::ID),
            data::Field("name", &CurrentData::Name),
            data::Field("timezone", &CurrentData::Timezone),
        };
    }
};

// The descriptions of the conditions in list order, joined by " + ".
std::string Description(const std::vector<Weather>& conditions);

}  // namespace weather
