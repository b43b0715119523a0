-- The schema the script generator's tests unload: every kind it writes.
CREATE DOMAIN dbo.code AS varchar(10) NOT NULL;
CREATE SCHEMA sales;
CREATE TABLE dbo.customers (
    id integer GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1) NOT NULL,
    name varchar(60) COLLATE ci NOT NULL,
    note text COLLATE ci,
    price numeric(12, 2) DEFAULT 0,
    created timestamp(3) DEFAULT now(),
    code dbo.code,
    CONSTRAINT pk_customers PRIMARY KEY (id),
    CONSTRAINT uq_customers_name UNIQUE (name),
    CONSTRAINT ck_customers_price CHECK (price >= 0)
);
CREATE TABLE dbo.orders (
    id integer GENERATED ALWAYS AS IDENTITY (START WITH 100 INCREMENT BY 10) NOT NULL,
    customer_id integer NOT NULL,
    quantity smallint NOT NULL,
    amount numeric(12, 2),
    total numeric(14, 2) GENERATED ALWAYS AS (amount * quantity) STORED,
    label varchar(20) GENERATED ALWAYS AS ('it''s ' || id::text) STORED,
    CONSTRAINT pk_orders PRIMARY KEY (id),
    CONSTRAINT fk_orders_customers FOREIGN KEY (customer_id) REFERENCES dbo.customers (id)
        ON DELETE CASCADE
);
CREATE INDEX ix_orders_customer ON dbo.orders (customer_id, quantity) WITH (fillfactor = 80);
CREATE TABLE sales.regions (
    code char(3) NOT NULL,
    title varchar(40) NOT NULL,
    CONSTRAINT pk_regions PRIMARY KEY (code) WITH (fillfactor = 90)
);
CREATE TABLE dbo."it's" (
    k integer NOT NULL,
    region char(3),
    CONSTRAINT "pk_it's" PRIMARY KEY (k),
    CONSTRAINT fk_region FOREIGN KEY (region) REFERENCES sales.regions (code)
);
CREATE VIEW dbo.v_orders AS SELECT o.id, c.name FROM dbo.orders o JOIN dbo.customers c
    ON c.id = o.customer_id WHERE c.name <> 'it''s';
CREATE PROCEDURE dbo.p_touch(IN customer integer) LANGUAGE sql
    AS 'UPDATE dbo.customers SET note = note WHERE id = customer';
CREATE FUNCTION dbo.f_double(value integer) RETURNS integer LANGUAGE sql
    AS 'SELECT value * 2';
CREATE FUNCTION dbo.t_orders() RETURNS trigger LANGUAGE plpgsql
    AS 'BEGIN RETURN NEW; END';
CREATE TRIGGER tr_orders BEFORE INSERT ON dbo.orders FOR EACH ROW
    EXECUTE FUNCTION dbo.t_orders();
